#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace controls {

// A hosting window's saved layout of one control: properties by saved name,
// in the order they were written. Names are matched without regard to case
// (a layout may store the digit count under "keta").
class PropertyBag
{
public:
    void write(const QString &name, const QVariant &value);
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // The stored value, or `fallback` when the name is absent.
    QVariant read(const QString &name, const QVariant &fallback = QVariant()) const;
    QStringList names() const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    int indexOf(const QString &name) const;

    QList<std::pair<QString, QVariant>> m_entries;
};

} // namespace controls
