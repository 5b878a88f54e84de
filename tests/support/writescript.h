#pragma once

// A row of writes to a digit control, written as text so that a test table
// can hold it: steps separated by "; ", each one of
//   Name=n          a property write by name (n decimal or 0x hex)
//   Value="text"    Value as a text; Value=n as a whole number
//   resize=WxH      the container resizes the control
//   load=Name:n|... a saved layout loaded (loading does not draw)
//   reset=1|0       ResetDegit(true|false)

#include "controls/degitcontrol.h"
#include "controls/propertybag.h"

#include <QStringList>
#include <QVariant>

namespace writescript {

inline QVariant number(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.startsWith(QLatin1String("0x")) ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok);
    if (!ok)
        qFatal("not a number in a write script: %s", qPrintable(text));
    return n;
}

inline QVariant valueOf(const QString &text)
{
    if (text.startsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return number(text);
}

inline void play(controls::DegitControl &c, const QString &script, auto afterEachStep)
{
    for (const QString &step : script.split(QLatin1String("; "), Qt::SkipEmptyParts)) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        const QString arg = step.section(QLatin1Char('='), 1);
        if (name == QLatin1String("resize")) {
            c.resize(arg.section(QLatin1Char('x'), 0, 0).toInt(), arg.section(QLatin1Char('x'), 1).toInt());
        } else if (name == QLatin1String("reset")) {
            c.ResetDegit(arg == QLatin1String("1"));
        } else if (name == QLatin1String("load")) {
            controls::PropertyBag bag;
            for (const QString &entry : arg.split(QLatin1Char('|')))
                bag.write(entry.section(QLatin1Char(':'), 0, 0), valueOf(entry.section(QLatin1Char(':'), 1)));
            c.loadLayout(bag);
        } else {
            const QVariant v = valueOf(arg);
            // Property writes by name, as a container makes them.
            if (!c.setProperty(qPrintable(name), name == QLatin1String("Value") ? v : QVariant(v.toInt())))
                qFatal("no property %s", qPrintable(name));
        }
        afterEachStep();
    }
}

} // namespace writescript
