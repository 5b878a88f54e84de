/*
 * Defines the fareboard_gtfs log category, which shows warnings and above by default.
 */
#include "gtfs/gtfslog.h"

Q_LOGGING_CATEGORY(fareboard_gtfs, "fareboard.gtfs", QtWarningMsg)
