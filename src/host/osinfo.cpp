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

QString ExecutableBaseName()
{
    return ExecutableBaseName(QCoreApplication::applicationFilePath());
}

QString ExecutableBaseName(const QString &executable)
{
    return QFileInfo(executable).completeBaseName();
}

} // namespace host
