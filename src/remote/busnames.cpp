#include "busnames.h"

#include "remote/introspection.h"

Q_LOGGING_CATEGORY(fareboard_remote, "fareboard.remote", QtWarningMsg)

namespace remote {

bool isValidInstanceName(const QString &name)
{
    // The whole name stays within the bus's 255 characters.
    if (name.isEmpty() || BoardServiceName.size() + 1 + name.size() > 255 || name.front().isDigit())
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'-'); });
}

QString serviceName(const QString &instance)
{
    return instance.isEmpty() ? BoardServiceName : BoardServiceName + u'.' + instance;
}

QString boardIntrospection()
{
    return QString::fromUtf8(BoardIntrospectionXml);
}

} // namespace remote
