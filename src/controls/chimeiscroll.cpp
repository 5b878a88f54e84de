/*
 * Moves a long name by consuming steps: a wait uses up its share first, then the rest shift the
 * strip left until the pass ends and the next wait begins. The position is kept as whole 1/200
 * pixel units, zero or negative while moving left, so no rounding error builds up. The two clocks
 * supply time and one-shot frame calls, one from Qt timers, the other by hand.
 */
#include "chimeiscroll.h"

#include <cmath>

namespace controls {

void ChimeiScroll::start(int stripWidth, int frameWidth, int speed, int waitMs)
{
    m_stripWidth = stripWidth;
    m_frameWidth = frameWidth;
    m_speed = speed;
    m_waitMs = waitMs;
    m_units = 0;
    m_passes = 0;
    m_running = true;
    m_firstWait = true;
    beginWait();
}

void ChimeiScroll::stop()
{
    m_running = false;
    m_units = 0;
    m_waitLeft = 0;
}

void ChimeiScroll::beginWait()
{
    // A negative wait would hang the board for good; it counts as none.
    m_waitLeft = qint64(qMax(m_waitMs, 0)) * StepsPerMs;
}

int ChimeiScroll::left() const
{
    return int(std::lround(offset()));
}

void ChimeiScroll::advance(qint64 steps)
{
    while (steps > 0 && m_running) {
        if (m_waitLeft > 0) {
            const qint64 d = qMin(steps, m_waitLeft);
            m_waitLeft -= d;
            steps -= d;
            if (m_waitLeft > 0)
                break;
        }
        if (m_firstWait) {
            // A standing strip would never end its pass.
            if (m_speed == 0)
                m_speed = 1;
            m_firstWait = false;
        }
        if (steps == 0)
            break;
        // A speed set to 0 after the first wait holds the strip still, and a negative one moves it
        // right; neither ends the pass.
        if (m_speed <= 0) {
            m_units -= steps * m_speed;
            break;
        }
        // Steps until the right edge is a frame width past the left edge.
        const qint64 remaining = 200 * (qint64(m_stripWidth) + m_frameWidth) + m_units;
        // Rounded up to whole steps: strip 486, frame 432 and speed 5 give 183600 / 5 = 36720
        // steps. At least one step is used, so the loop ends even with zero widths.
        const qint64 toEnd = qMax<qint64>(1, (remaining + m_speed - 1) / m_speed);
        if (steps < toEnd) {
            m_units -= steps * m_speed;
            break;
        }
        steps -= toEnd;
        m_units = 0;
        ++m_passes;
        beginWait();
    }
}

TimerScrollClock::TimerScrollClock()
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The copy stays alive if the frame replaces or cancels m_frame while it runs.
        if (auto f = m_frame)
            f();
    });
}

void TimerScrollClock::callAfter(int ms, std::function<void()> frame)
{
    m_frame = std::move(frame);
    m_timer.start(qMax(ms, 0));
}

void TimerScrollClock::cancel()
{
    m_timer.stop();
    m_frame = nullptr;
}

void ManualScrollClock::callAfter(int ms, std::function<void()> frame)
{
    m_frame = std::move(frame);
    m_due = m_now + qint64(qMax(ms, 0)) * 1000000;
}

void ManualScrollClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms * 1000000;
    while (m_frame && m_due <= target) {
        // After a skip the due time may already be past, and the clock must not run backwards.
        m_now = qMax(m_now, m_due);
        auto f = std::move(m_frame);
        // Emptied before the call, so that a frame requested inside f is kept and also runs if due
        // by the target.
        m_frame = nullptr;
        ++m_frames;
        f();
    }
    m_now = target;
}

} // namespace controls
