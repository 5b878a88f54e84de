#pragma once

#include <QLoggingCategory>

// What the sound and the speech keep silent toward the board (a chime that
// cannot be played, a synthesis that failed) is written to these; warnings
// are on by default, the rest through QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(fareboard_sound)
Q_DECLARE_LOGGING_CATEGORY(fareboard_speech)
