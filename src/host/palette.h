#pragma once

#include <QPalette>

namespace host {

// The classic desktop's grey text for disabled controls (0x808080), so that a
// control that cannot be used reads plainly dimmed on the black panel, the
// grey dialog and the coloured buttons alike. A colour set for every group
// (the black caption of a button) is set again here for the disabled one.
void dimDisabledText(QPalette &palette);

} // namespace host
