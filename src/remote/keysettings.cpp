/*
 * Builds the key table in two passes. The first replaces the defaults of each button named in the
 * [keys] group; the second takes every key of a named button away from the other buttons. The
 * named flags link the two, because a key set in the file wins over a default.
 */
#include "keysettings.h"

#include "remote/busnames.h"

#include <QSettings>

namespace remote {

panel::PanelKeys loadPanelKeys(const QString &path)
{
    panel::PanelKeys keys = panel::defaultPanelKeys();
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        qCWarning(fareboard_remote, "%s cannot be read: the panel keeps its default keys", qPrintable(path));
    ini.beginGroup(QStringLiteral("keys"));
    std::array<bool, panel::PanelKeyCount> named{};
    for (int k = 0; k < panel::PanelKeyCount; ++k) {
        const QString name = panel::panelKeyName(panel::PanelKey(k));
        if (!ini.contains(name))
            continue;
        // Set before parsing, so a button present in the file counts as named whatever its value
        // yields.
        named[size_t(k)] = true;
        // "Return, Enter" comes as a list, one key as a text.
        const QVariant value = ini.value(name);
        const QStringList texts =
            value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
        QStringList problems;
        keys.keys[size_t(k)] = panel::parseKeyList(texts, &problems);
        for (const QString &p : problems)
            qCWarning(fareboard_remote, "%s: [keys] %s: %s", qPrintable(path), qPrintable(name), qPrintable(p));
    }
    // One key presses one button: a key named for a button leaves the
    // defaults of the others, and of two buttons named with it the first keeps it.
    for (int k = 0; k < panel::PanelKeyCount; ++k) {
        if (!named[size_t(k)])
            continue;
        // Say buttons 1 and 4 are both named with F5 and button 0 has it by default: button 1
        // keeps it, button 4 loses it with a warning and button 0 without one.
        for (const QKeySequence &key : keys.keys[size_t(k)])
            for (int other = 0; other < panel::PanelKeyCount; ++other) {
                if (other == k || !keys.keys[size_t(other)].contains(key))
                    continue;
                if (named[size_t(other)] && other < k)
                    continue;
                if (named[size_t(other)])
                    qCWarning(fareboard_remote, "%s: [keys] %s: %s presses %s already", qPrintable(path),
                              qPrintable(panel::panelKeyName(panel::PanelKey(other))),
                              qPrintable(key.toString(QKeySequence::PortableText)),
                              qPrintable(panel::panelKeyName(panel::PanelKey(k))));
                // The list being walked is not touched, since other differs from k.
                keys.keys[size_t(other)].removeAll(key);
            }
    }
    return keys;
}

} // namespace remote
