/*
 * Names the running system, falling back to kernel type and version, and the program's executable.
 */
#include "osinfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

namespace host {

QString GetOsInfo()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty())
        name = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    return name;
}

QString executableBaseName()
{
    return executableBaseName(QCoreApplication::applicationFilePath());
}

QString executableBaseName(const QString &executable)
{
    // Only the last extension is cut: "a.b.exe" gives "a.b".
    return QFileInfo(executable).completeBaseName();
}

} // namespace host
