#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace host {

QUrl shellOpenTarget(const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    // Only a folder: the text comes from the settings file, and a file
    // handed to the desktop would be opened by whatever program it names.
    const QFileInfo target(path);
    if (!target.isDir())
        return {};
    return QUrl::fromLocalFile(target.absoluteFilePath());
}

bool DesktopShellService::shellExecuteOpen(QWidget *, const QString &path)
{
    const QUrl target = shellOpenTarget(path);
    return target.isValid() && QDesktopServices::openUrl(target);
}

} // namespace host
