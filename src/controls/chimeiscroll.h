#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <functional>

namespace controls {

// The scroll of a long stop name, counted in steps. Each step moves the
// strip Speed/200 pixels to the left; a pass ends once the strip's right
// edge has gone one whole frame width past the frame's left edge, and every
// pass begins with the name standing still for the start wait. Pure state:
// the control feeds it the steps that time has brought.
class ChimeiScroll
{
public:
    // Steps are counted at this notional rate whatever the frame rate, so a
    // name moves as fast on a slow machine as on a quick one (Speed 1 is
    // 50 pixels a second).
    static constexpr int StepsPerSecond = 10000;
    static constexpr int StepsPerMs = StepsPerSecond / 1000;

    // Begins with the start wait; `speed` in 1/200 pixel a step.
    void start(int stripWidth, int frameWidth, int speed, int waitMs);
    // Ends the scroll with the strip back at 0.
    void stop();
    void advance(qint64 steps);

    bool running() const { return m_running; }
    bool waiting() const { return m_running && m_waitLeft > 0; }
    qint64 waitStepsLeft() const { return m_running ? m_waitLeft : 0; }
    // The strip's left edge in pixels, and as placed on whole pixels.
    double offset() const { return m_units / 200.0; }
    int left() const;
    int passes() const { return m_passes; }

    // Read at every step, like the operator's speed bar.
    void setSpeed(int speed) { m_speed = speed; }
    int speed() const { return m_speed; }
    // Read when a wait begins.
    void setWaitMs(int ms) { m_waitMs = ms; }

private:
    void beginWait();

    qint64 m_units = 0; // left edge in 1/200 pixel
    qint64 m_waitLeft = 0;
    int m_stripWidth = 0;
    int m_frameWidth = 0;
    int m_speed = 0;
    int m_waitMs = 0;
    int m_passes = 0;
    bool m_running = false;
    bool m_firstWait = false;
};

// The time and the frame ticks the scroll runs on. The screen uses a
// precise timer; tests step a manual clock instead of waiting.
class ScrollClock
{
public:
    virtual ~ScrollClock() = default;
    virtual qint64 nowNs() const = 0;
    // Calls `frame` once, about `ms` milliseconds from now; replaces any
    // call asked for before.
    virtual void callAfter(int ms, std::function<void()> frame) = 0;
    virtual void cancel() = 0;
};

class TimerScrollClock : public ScrollClock
{
public:
    TimerScrollClock();
    qint64 nowNs() const override { return m_elapsed.nsecsElapsed(); }
    void callAfter(int ms, std::function<void()> frame) override;
    void cancel() override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_frame;
};

// A clock that moves only when told to; the frames that fall due on the way
// run at their own moments.
class ManualScrollClock : public ScrollClock
{
public:
    qint64 nowNs() const override { return m_now; }
    void callAfter(int ms, std::function<void()> frame) override;
    void cancel() override { m_frame = nullptr; }

    // Moves time on by `ms`, running each frame as it falls due.
    void advance(qint64 ms);
    // Moves time on without running anything, as a machine too busy to
    // paint would; the next advance runs the overdue frame first.
    void skip(qint64 ms) { m_now += ms * 1000000; }
    bool pending() const { return bool(m_frame); }
    qint64 dueNs() const { return m_due; }
    int frames() const { return m_frames; }

private:
    qint64 m_now = 0;
    qint64 m_due = 0;
    int m_frames = 0;
    std::function<void()> m_frame;
};

} // namespace controls
