#pragma once

namespace host {

// Maps the face names the board asks for (the seven-segment faces, the
// Japanese Gothic and Mincho faces, the full-width digit face) to the free
// faces installed here. Call once, before the first window is built.
void installFontSubstitutions();

} // namespace host
