/*
 * Keeps a control's saved properties in a list searched from the front; write and read both look
 * names up through indexOf, so they agree on which spellings are the same.
 */
#include "propertybag.h"

namespace controls {

int PropertyBag::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void PropertyBag::write(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    // A known name keeps its place and its first spelling; only the value changes.
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({name, value});
}

QVariant PropertyBag::read(const QString &name, const QVariant &fallback) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_entries[i].second : fallback;
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out.append(e.first);
    return out;
}

} // namespace controls
