#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace host {

QUrl shellOpenTarget(const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    const QFileInfo target(path);
    if (!target.exists())
        return {};
    return QUrl::fromLocalFile(target.absoluteFilePath());
}

bool DesktopShellService::ShellExecuteOpen(QWidget *, const QString &path)
{
    const QUrl target = shellOpenTarget(path);
    return target.isValid() && QDesktopServices::openUrl(target);
}

} // namespace host
