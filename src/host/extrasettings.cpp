/*
 * Gives the path of the extra INI file: a non-empty environment variable wins over the per-user
 * default.
 */
#include "host/extrasettings.h"

#include <QStandardPaths>

namespace host {

QString extraSettingsPath()
{
    const QString named = qEnvironmentVariable("FAREBOARD_EXTRA_SETTINGS");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/extra.ini");
}

} // namespace host
