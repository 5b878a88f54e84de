/*
 * Chooses where a run of the program puts its work folder, names it, and clears away those that
 * ended runs left behind. The process id workFolderTemplate() writes into the name is what
 * ownerPid() reads back, so the two must change together. The sweep hands that id to `running` and
 * deletes only when the answer is false.
 */
#include "sound/workfolder.h"

#include "sound/soundlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace sound {

QString workFolderParent()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(runtime);
    if (!runtime.isEmpty() && info.isDir() && info.isWritable())
        return info.absoluteFilePath();
    return QDir::tempPath();
}

QString workFolderTemplate(const QString &parent, const QString &baseName)
{
    return QDir(parent).filePath(QStringLiteral("%1-%2-XXXXXX").arg(baseName).arg(QCoreApplication::applicationPid()));
}

bool processRunning(qint64 pid)
{
    // kill() takes zero and negative ids as process groups, so they would be answered for
    // something other than one process.
    if (pid <= 0)
        return false;
    // EPERM: it runs, as another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

namespace {

// The process id in a name "<base>-<pid>-XXXXXX", or 0.
qint64 ownerPid(const QString &name, const QString &baseName)
{
    const QString prefix = baseName + QLatin1Char('-');
    if (!name.startsWith(prefix))
        return 0;
    const QString rest = name.mid(prefix.size());
    const qsizetype dash = rest.lastIndexOf(QLatin1Char('-'));
    // With base "274", the name "274-1234-AbC123" leaves "1234-AbC123": the dash is at 4 and 11 -
    // 4 - 1 = 6 characters follow it. Another length is not ours.
    if (dash <= 0 || rest.size() - dash - 1 != 6)
        return 0;
    const QString digits = rest.left(dash);
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace

int removeStaleWorkFolders(const QString &parent, const QString &baseName, const std::function<bool(qint64)> &running)
{
    if (baseName.isEmpty())
        return 0;
    int removed = 0;
    const QFileInfoList entries =
        QDir(parent).entryInfoList({baseName + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const qint64 pid = ownerPid(entry.fileName(), baseName);
        if (pid == 0 || entry.isSymLink() || entry.ownerId() != ::getuid() || running(pid))
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
        else
            qCWarning(fareboard_speech) << "cannot remove the stale work folder" << entry.absoluteFilePath();
    }
    return removed;
}

} // namespace sound
