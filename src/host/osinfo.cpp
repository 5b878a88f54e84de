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
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace host
