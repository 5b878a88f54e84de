#include "osinfo.h"

#include <QSysInfo>

namespace host {

QString GetOsInfo()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty())
        name = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    return name;
}

} // namespace host
