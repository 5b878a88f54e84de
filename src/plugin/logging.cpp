/*
 * Defines the plug-ins' log category, with output from warnings upwards by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(fareboard_plugin, "fareboard.plugin", QtWarningMsg)
