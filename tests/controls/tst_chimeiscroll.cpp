/*
 * Tests the motion of a scrolling strip by counting steps instead of watching real time.
 * ChimeiScroll alternates between a wait and a pass: start sets strip width, frame width, speed
 * and wait, and advance feeds it steps, which first use up the wait and then move the strip left
 * by speed/200 pixel each. When the strip is a full frame width past the left edge, the pass is
 * counted, the offset returns to 0 and the wait begins anew. The last test covers
 * ManualScrollClock on its own, which runs callbacks in simulated time.
 */
#include "controls/chimeiscroll.h"

#include <QTest>

using controls::ChimeiScroll;
using controls::ManualScrollClock;

// Strip and frame of a twelve-character name.
constexpr int Strip = 12 * 54;
// Strip + Frame, 648 + 432 = 1080 pixels, is the length of a full pass in the tests below.
constexpr int Frame = 432;
constexpr int StepsPerMs = ChimeiScroll::StepsPerMs;

class TestChimeiScroll : public QObject
{
    Q_OBJECT

private slots:
    void standsStillDuringTheWait();
    void stepSize_data();
    void stepSize();
    void passEndsOneFrameWidthPastTheLeftEdge_data();
    void passEndsOneFrameWidthPastTheLeftEdge();
    void stepsOverThePassEndGoIntoTheNextWait();
    void zeroSpeedBecomesOneAfterTheFirstWait();
    void speedChangesMidPass();
    void negativeWaitCountsAsNone();
    void stopPutsTheStripBack();
    void manualClockRunsFramesAsTheyFallDue();
};

void TestChimeiScroll::standsStillDuringTheWait()
{
    ChimeiScroll s;
    s.start(Strip, Frame, 5, 1500);
    QVERIFY(s.running());
    QVERIFY(s.waiting());
    s.advance(1500 * StepsPerMs - 1);
    QCOMPARE(s.offset(), 0.0);
    QVERIFY(s.waiting());
    // The step that completes the wait does not move the strip; the first movement comes with the
    // step after it.
    s.advance(1);
    QVERIFY(!s.waiting());
    QCOMPARE(s.offset(), 0.0);
    s.advance(1);
    QCOMPARE(s.offset(), -5 / 200.0);
}

void TestChimeiScroll::stepSize_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("left");
    // Speed 1 at 10,000 steps a second is 50 pixels a second.
    QTest::newRow("speed 1, one second") << 1 << qint64(ChimeiScroll::StepsPerSecond) << -50.0 << -50;
    QTest::newRow("speed 1, one step") << 1 << qint64(1) << -0.005 << 0;
    // 300 × 5 / 200 = 7.5. left() gives the whole pixel to draw at, and −7.5 must become −8, not
    // be cut off to −7.
    QTest::newRow("speed 5, 300 steps") << 5 << qint64(300) << -7.5 << -8;
    QTest::newRow("speed 2000, one step") << 2000 << qint64(1) << -10.0 << -10;
    QTest::newRow("speed 7, 33 steps") << 7 << qint64(33) << -1.155 << -1;
}

void TestChimeiScroll::stepSize()
{
    QFETCH(int, speed);
    QFETCH(qint64, steps);
    QFETCH(double, offset);
    QFETCH(int, left);
    ChimeiScroll s;
    s.start(Strip, Frame, speed, 0);
    s.advance(steps);
    QCOMPARE(s.offset(), offset);
    QCOMPARE(s.left(), left);
}

void TestChimeiScroll::passEndsOneFrameWidthPastTheLeftEdge_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<qint64>("stepsToEnd");
    // The pass ends at the first step that leaves left + width ≤ −frame.
    QTest::newRow("speed 200, whole pixels") << 200 << qint64(Strip + Frame);
    // The column is declared qint64, and a row value of another type would be rejected, hence the
    // cast.
    QTest::newRow("speed 1") << 1 << qint64(200) * (Strip + Frame);
    // Adding 6 before dividing by 7 rounds up: 216000 / 7 is 30857.14, so step 30858 ends the
    // pass.
    QTest::newRow("speed 7, not a divisor") << 7 << (qint64(200) * (Strip + Frame) + 6) / 7;
}

void TestChimeiScroll::passEndsOneFrameWidthPastTheLeftEdge()
{
    QFETCH(int, speed);
    QFETCH(qint64, stepsToEnd);
    ChimeiScroll s;
    s.start(Strip, Frame, speed, 100);
    s.advance(100 * StepsPerMs);
    s.advance(stepsToEnd - 1);
    QVERIFY(s.offset() + Strip > -Frame);
    QCOMPARE(s.passes(), 0);
    s.advance(1);
    QCOMPARE(s.passes(), 1);
    QCOMPARE(s.offset(), 0.0);
    // The next wait starts at full length, 1000 steps, with nothing taken off by the step that
    // ended the pass.
    QCOMPARE(s.waitStepsLeft(), qint64(100 * StepsPerMs));
}

void TestChimeiScroll::stepsOverThePassEndGoIntoTheNextWait()
{
    ChimeiScroll s;
    s.start(Strip, Frame, 200, 10);
    // One late frame covering the wait, the pass, 4 ms of the next wait.
    s.advance(10 * StepsPerMs + (Strip + Frame) + 4 * StepsPerMs);
    QCOMPARE(s.passes(), 1);
    QCOMPARE(s.offset(), 0.0);
    QCOMPARE(s.waitStepsLeft(), qint64(6 * StepsPerMs));
    // Then the second pass moves like the first.
    s.advance(6 * StepsPerMs + 3);
    QCOMPARE(s.offset(), -3.0);
}

void TestChimeiScroll::zeroSpeedBecomesOneAfterTheFirstWait()
{
    ChimeiScroll s;
    s.start(Strip, Frame, 0, 50);
    s.advance(50 * StepsPerMs - 1);
    QCOMPARE(s.speed(), 0);
    // One step ends the wait and turns speed 0 into 1; the other 200 then move the strip 200 / 200
    // = 1 pixel.
    s.advance(1 + 200);
    QCOMPARE(s.speed(), 1);
    QCOMPARE(s.offset(), -1.0);
}

void TestChimeiScroll::speedChangesMidPass()
{
    ChimeiScroll s;
    s.start(Strip, Frame, 200, 0);
    s.advance(10);
    s.setSpeed(400);
    s.advance(10);
    // Distance adds up step by step, 10 × 1 + 10 × 2 = 30; applying the new speed to all 20 steps
    // would give 40.
    QCOMPARE(s.offset(), -30.0);
    // The pass end follows the speed in force.
    s.advance((Strip + Frame - 30) / 2);
    QCOMPARE(s.passes(), 1);
}

void TestChimeiScroll::negativeWaitCountsAsNone()
{
    ChimeiScroll s;
    s.start(Strip, Frame, 200, -1);
    QVERIFY(!s.waiting());
    s.advance(2);
    QCOMPARE(s.offset(), -2.0);
}

void TestChimeiScroll::stopPutsTheStripBack()
{
    ChimeiScroll s;
    s.start(Strip, Frame, 200, 0);
    s.advance(77);
    s.stop();
    QVERIFY(!s.running());
    QCOMPARE(s.offset(), 0.0);
    s.advance(100);
    QCOMPARE(s.offset(), 0.0);
}

void TestChimeiScroll::manualClockRunsFramesAsTheyFallDue()
{
    ManualScrollClock clock;
    QList<qint64> at;
    std::function<void()> frame = [&] {
        // The clock must show the due time during a callback, not the end of the advance, or the
        // next frame would be set too late.
        at << clock.nowNs() / 1000000;
        clock.callAfter(16, frame);
    };
    clock.callAfter(16, frame);
    clock.advance(50);
    QCOMPARE(at, (QList<qint64>{16, 32, 48}));
    // A busy machine: time passes without frames, then one late frame.
    clock.skip(100);
    // The frame due at 64 ms runs once, at 150, and sets the next for 166; the missed frames are
    // not made up.
    clock.advance(0);
    QCOMPARE(at.last(), qint64(150));
    clock.cancel();
    clock.advance(100);
    // The cancelled frame at 166 ms must not run, so the count stays at three regular frames and
    // one late one.
    QCOMPARE(at.size(), 4);
}

QTEST_GUILESS_MAIN(TestChimeiScroll)
#include "tst_chimeiscroll.moc"
