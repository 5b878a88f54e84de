#pragma once

// A window's control found by the object name it already has: "Check1",
// "Command2_1" (the panel and the board) or "Text2(0)" (the options). A
// control that is missing, or not of the asked type, ends the run with its
// name: a renamed control must not turn a test into one that checks nothing.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

namespace support {

inline QString controlName(const char *name, int index)
{
    return index < 0 ? QString::fromLatin1(name) : QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

template<class T> T *control(const QObject *window, const char *name, int index = -1)
{
    if (!window)
        qFatal("control %s(%d): no window", name, index);
    // Arrays are named "Name_i" on the panel and the board, "Name(i)" on the options.
    QList<QObject *> found = window->findChildren<QObject *>(controlName(name, index));
    if (index >= 0)
        found += window->findChildren<QObject *>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    if (found.isEmpty())
        qFatal("control %s(%d) not found in %s", name, index, qPrintable(window->objectName()));
    if (found.size() > 1)
        qFatal("control %s(%d) is not unique in %s", name, index, qPrintable(window->objectName()));
    T *typed = dynamic_cast<T *>(found.first());
    if (!typed)
        qFatal("control %s(%d) in %s is a %s", name, index, qPrintable(window->objectName()),
               found.first()->metaObject()->className());
    return typed;
}

template<class T> T *control(const QObject &window, const char *name, int index = -1)
{
    return control<T>(&window, name, index);
}

template<class T, class W> T *control(const std::unique_ptr<W> &window, const char *name, int index = -1)
{
    return control<T>(window.get(), name, index);
}

// The indices of the control array `name`: "Name_i" or "Name(i)".
inline std::vector<int> indices(const QObject &window, const char *name)
{
    const QString prefix = QString::fromLatin1(name);
    std::vector<int> out;
    for (const QObject *o : window.findChildren<QObject *>()) {
        const QString n = o->objectName();
        if (!n.startsWith(prefix) || n.size() <= prefix.size())
            continue;
        QString rest = n.mid(prefix.size());
        if (rest.startsWith(QLatin1Char('_')))
            rest = rest.mid(1);
        else if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')')))
            rest = rest.mid(1, rest.size() - 2);
        else
            continue;
        bool ok = false;
        const int i = rest.toInt(&ok);
        if (ok && i >= 0)
            out.push_back(i);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace support
