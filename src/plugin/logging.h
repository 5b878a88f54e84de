#pragma once

#include <QLoggingCategory>

// The ticket plug-in room's failures that the user is not told of.
Q_DECLARE_LOGGING_CATEGORY(fareboard_plugin)
