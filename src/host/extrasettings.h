#pragma once

#include <QString>

namespace host {

// The program's own INI file for what the fixed settings file layout cannot
// hold (board scale and screen, keys): beside the voice settings in the
// user's configuration folder. FAREBOARD_EXTRA_SETTINGS names another file,
// so that tests and a second board keep theirs apart.
QString extraSettingsPath();

} // namespace host
