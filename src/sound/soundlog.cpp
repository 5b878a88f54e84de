/*
 * Defines both log categories, with warnings as their default threshold.
 */
#include "sound/soundlog.h"

Q_LOGGING_CATEGORY(fareboard_sound, "fareboard.sound", QtWarningMsg)
Q_LOGGING_CATEGORY(fareboard_speech, "fareboard.speech", QtWarningMsg)
