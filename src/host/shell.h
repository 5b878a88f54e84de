#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace host {

// The shell's "Open" verb on a folder, which opens in the file manager.
// Callers ignore the result: a failure is never reported.
class ShellService
{
public:
    virtual ~ShellService() = default;
    virtual bool shellExecuteOpen(QWidget *owner, const QString &path) = 0;
};

// What the shell is asked to open for `path`: the folder as an absolute file
// URL, a relative path taken from the working folder as the shell takes it;
// an empty URL for an empty or missing path and for anything not a folder.
QUrl shellOpenTarget(const QString &path);

// Through QDesktopServices. An empty or missing path, or one that is no
// folder, is refused before the desktop is asked, so that no desktop error
// window appears and no file is opened by its program.
class DesktopShellService : public ShellService
{
public:
    bool shellExecuteOpen(QWidget *owner, const QString &path) override;
};

} // namespace host
