#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace host {

bool DesktopShellService::ShellExecuteOpen(QWidget *, const QString &path)
{
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace host
