#include "keysettings.h"

#include "remote/busnames.h"

#include <QSettings>

namespace remote {

panel::PanelKeys loadPanelKeys(const QString &path)
{
    panel::PanelKeys keys = panel::DefaultPanelKeys();
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        qCWarning(fareboard_remote, "%s cannot be read: the panel keeps its default keys", qPrintable(path));
    ini.beginGroup(QStringLiteral("keys"));
    for (int k = 0; k < panel::PanelKeyCount; ++k) {
        const QString name = panel::PanelKeyName(panel::PanelKey(k));
        if (!ini.contains(name))
            continue;
        // "Return, Enter" comes as a list, one key as a text.
        const QVariant value = ini.value(name);
        const QStringList texts =
            value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
        QStringList problems;
        keys.keys[size_t(k)] = panel::ParseKeyList(texts, &problems);
        for (const QString &p : problems)
            qCWarning(fareboard_remote, "%s: [keys] %s: %s", qPrintable(path), qPrintable(name), qPrintable(p));
    }
    return keys;
}

} // namespace remote
