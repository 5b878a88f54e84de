#pragma once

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

// The interface's introspection, as docs/org.fareboard274.Board1.xml gives it.
QString boardIntrospection();

} // namespace remote
