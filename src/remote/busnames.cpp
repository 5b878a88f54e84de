/*
 * Builds and checks the board's bus names and opens the session bus without letting the library
 * start one.
 */
#include "busnames.h"

#include "remote/introspection.h"

#include <QFileInfo>
#include <QUrl>

Q_LOGGING_CATEGORY(fareboard_remote, "fareboard.remote", QtWarningMsg)

namespace remote {

// The fixed name has 22 characters and the dot one more, which leaves 232 for the instance.
bool isValidInstanceName(const QString &name)
{
    // The whole name stays within the bus's 255 characters.
    if (name.isEmpty() || BoardServiceName.size() + 1 + name.size() > 255 || name.front().isDigit())
        return false;
    // isLetterOrNumber also accepts other scripts, kana for example, hence the ASCII test.
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'-'); });
}

QString serviceName(const QString &instance)
{
    return instance.isEmpty() ? BoardServiceName : BoardServiceName + u'.' + instance;
}

QDBusConnection sessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::sessionBus();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (runtime.isEmpty() || !QFileInfo::exists(socket))
        return QDBusConnection(QStringLiteral("fareboard: no session bus"));
    // Commas and semicolons are separators in a D-Bus address, so they are escaped in the path;
    // /run/user/1000/bus stays as it is.
    const QString address =
        QStringLiteral("unix:path=") + QString::fromLatin1(QUrl::toPercentEncoding(socket, "/-_.*"));
    return QDBusConnection::connectToBus(address, QStringLiteral("fareboard: the user's bus"));
}

QString boardIntrospection()
{
    return QString::fromUtf8(BoardIntrospectionXml);
}

} // namespace remote
