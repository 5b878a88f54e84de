/*
 * Blocks the caller in a nested event loop, so paints and timers still run meanwhile.
 */
#include "pause.h"

#include <QEventLoop>
#include <QTimer>

namespace host {

void EventLoopPause::pause(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace host
