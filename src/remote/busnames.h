#pragma once

#include <QDBusConnection>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(fareboard_remote)

namespace remote {

inline const QString BoardServiceName = QStringLiteral("org.fareboard274.Board");
inline const QString BoardObjectPath = QStringLiteral("/org/fareboard274/Board");
inline const QString BoardInterfaceName = QStringLiteral("org.fareboard274.Board1");
inline const QString RefusedError = QStringLiteral("org.fareboard274.Board1.Error.Refused");

// An instance name is one element of a bus name: ASCII letters, digits, "_"
// and "-", not starting with a digit.
bool isValidInstanceName(const QString &name);

// The board's name on the bus: org.fareboard274.Board, or
// org.fareboard274.Board.NAME for instance NAME.
QString serviceName(const QString &instance);

// The user's session bus, never one started for the occasion (as the bus
// library would start one for the X display): the bus that
// DBUS_SESSION_BUS_ADDRESS names, else the one at $XDG_RUNTIME_DIR/bus, else
// a connection that is not connected.
QDBusConnection sessionBus();

// The interface's introspection, as docs/org.fareboard274.Board1.xml gives it.
QString boardIntrospection();

} // namespace remote
