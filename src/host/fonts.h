#pragma once

class QFont;
class QString;

namespace host {

// Maps the face names the board asks for (the seven-segment faces, the
// Japanese Gothic and Mincho faces, the full-width digit face) to the free
// faces installed here. Call once, before the first window is built.
void installFontSubstitutions();

// A font of the face the board names, asked for by the installed face that
// stands in for it. Under a name that needs a stand-in, the font system
// gathers the face's whole fallback list when it first loads it; under its
// own name that waits for a character the face lacks. Same face, same look,
// hinted by the face's own instructions.
QFont faceFont(const QString &face);

// The default face of a Japanese desktop, ＭＳ Ｐゴシック 9 pt, for windows and
// controls that name no face of their own.
QFont desktopFont();

// Loads the system's font configuration as the font library would on the
// first text drawn, without also reading every rule template it ships (which
// it only keeps to describe them, and which costs more than the rules in
// force). Call first thing, before the application object: it replaces the
// library's current configuration, which nothing may have loaded yet (a
// desktop theme plugin may read fonts as soon as the application starts).
// Returns false and leaves the library to load it itself when that cannot be
// done.
bool loadFontConfiguration();

// Once the application object exists, before the first window: the stand-ins
// and desktopFont() for every control and box that names none, so that no
// Latin face needs a Japanese one found behind it.
void setUpFonts();

} // namespace host
