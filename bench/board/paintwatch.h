#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Prints "painted" once every watched window has had its first paint, and
// ends the program (unless BENCH_STAY is set: then a watcher outside ends
// it once the display server has the windows).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QList<QWidget *> &windows) : m_left(windows.begin(), windows.end())
    {
        for (QWidget *w : windows)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_left.remove(static_cast<QWidget *>(watched)) && m_left.isEmpty())
            QTimer::singleShot(0, [] {
                std::printf("painted\n");
                std::fflush(stdout);
                if (qEnvironmentVariableIsSet("BENCH_STAY"))
                    return;
                // Lets a profiler read the process as it stands when painted.
                if (qEnvironmentVariableIsSet("BENCH_HOLD_PAINTED"))
                    std::getchar();
                std::_Exit(0);
            });
        return false;
    }

private:
    QSet<QWidget *> m_left;
};
