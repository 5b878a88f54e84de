// A property write that leaves a control looking as it did draws nothing
// again: no new picture of the digits and no repaint.

#include "controls/chimeictl.h"
#include "controls/kdegit.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"

#include <QEvent>
#include <QTest>

#include <functional>

using controls::DegitControl;
using controls::DegitStyle;

// A control on a window; a write of value number n (0 or 1) of one property.
using Make = std::function<QWidget *(QWidget *window)>;
using Write = std::function<void(QWidget &control, int n)>;
// Make and Write are stored in the data rows as QVariants, so both std::function types are
// declared as metatypes.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Write)

namespace {

// Counts the paint events sent to one widget by filtering them before the widget sees them.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Passes the event on; returning true would swallow the paint and the widget would draw
        // nothing.
        return false;
    }
};

QWidget *fareCell(QWidget *window)
{
    // The window owns the control as its parent, so the test does not delete it.
    auto *cell = new controls::K_DegitEm(window);
    cell->setGeometry(0, 0, 51, 27);
    cell->setKeta(3);
    return cell;
}

QWidget *clockCell(QWidget *window)
{
    auto *clock = new controls::K_Degit(window);
    clock->setKeta(2);
    return clock;
}

QWidget *strip(QWidget *window)
{
    auto *c = new controls::ChimeiCtl_C2(window);
    c->setGeometry(0, 0, controls::ChimeiFrameWidth, controls::ChimeiStripHeight);
    return c;
}

// Wraps a setter for one control type so that rows for different types fit one column. The
// static_cast is unchecked: C must be the type that the row's Make function creates.
template<typename C> Write on(std::function<void(C &, int)> write)
{
    return [write](QWidget &w, int n) { write(static_cast<C &>(w), n); };
}

// Gives 0 for a control that is not a DegitControl, such as the strip; for that one only the paint
// count says anything.
int renders(QWidget &w)
{
    const auto *d = qobject_cast<DegitControl *>(&w);
    return d ? d->renderCount() : 0;
}

} // namespace

class TestUnchangedWrites : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void repeatDrawsNothing_data();
    void repeatDrawsNothing();
};

void TestUnchangedWrites::repeatDrawsNothing_data()
{
    using Em = controls::K_DegitEm;
    using Clock = controls::K_Degit;
    using Strip = controls::ChimeiCtl_C2;
    QTest::addColumn<Make>("make");
    QTest::addColumn<Write>("write");
    // The lambdas below capture this array by copy, since they run after this function has
    // returned.
    const QColor colours[2] = {QColor(0x81, 0x80, 0x80), QColor(0x20, 0x30, 0x40)};

    QTest::newRow("fare cell Value") << Make(fareCell) << on<Em>([](Em &c, int n) { c.setValue(n == 0 ? 120 : 130); });
    QTest::newRow("fare cell Value as text")
        << Make(fareCell) << on<Em>([](Em &c, int n) { c.setValue(n == 0 ? "12" : "13"); });
    // The board shows a cell's value again after new zero rules: an equal
    // value still draws when the rules differ.
    QTest::newRow("fare cell Value with a new fill") << Make(fareCell) << on<Em>([](Em &c, int n) {
        // Write 1 changes the fill from 0 to 3 and then sets the same 5 again; the two calls
        // together must add exactly one drawing.
        c.setFillZero(qint16(n == 0 ? 0 : 3));
        c.setValue(5);
    });
    QTest::newRow("fare cell BackColor") << Make(fareCell)
                                         << on<Em>([colours](Em &c, int n) { c.setBackColor(colours[n]); });
    QTest::newRow("fare cell BaseForeColor")
        << Make(fareCell) << on<Em>([colours](Em &c, int n) { c.setBaseForeColor(colours[n]); });
    QTest::newRow("fare cell DegitForeColor")
        << Make(fareCell) << on<Em>([colours](Em &c, int n) { c.setDegitForeColor(colours[n]); });
    QTest::newRow("fare cell DegitStyle")
        << Make(fareCell)
        << on<Em>([](Em &c, int n) { c.setDegitStyle(n == 0 ? DegitStyle::FaceB : DegitStyle::FaceC); });
    QTest::newRow("fare cell Shift") << Make(fareCell) << on<Em>([](Em &c, int n) {
        // By write 1 the 7 is already there, so only the shift from 1 to 2 may draw. Both shifts
        // fit a Keta of 3, so neither is cut down to the other.
        c.setValue(7);
        c.setShift(qint16(n + 1));
    });
    // Keta 2, then 3. The cell is made with 3, so write 0 is a real change as well.
    QTest::newRow("fare cell Keta") << Make(fareCell) << on<Em>([](Em &c, int n) { c.setKeta(qint16(n + 2)); });
    QTest::newRow("clock Value") << Make(clockCell) << on<Clock>([](Clock &c, int n) { c.setValue(n == 0 ? 9 : 10); });
    QTest::newRow("clock DegitSize") << Make(clockCell)
                                     << on<Clock>([](Clock &c, int n) { c.setDegitSize(qint16(n + 1)); });
    QTest::newRow("strip Appearance") << Make(strip)
                                      << on<Strip>([](Strip &c, int n) { c.setAppearance(qint16(n == 0 ? 0 : 1)); });
}

void TestUnchangedWrites::repeatDrawsNothing()
{
    QFETCH(Make, make);
    QFETCH(Write, write);
    QWidget window;
    window.resize(800, 100);
    QWidget *control = make(&window);
    // Painted in the same pass as the control: once it has been painted, the
    // control's own update, had there been one, has been painted too.
    auto *sentinel = new QWidget(&window);
    // Kept in the far corner, clear of the cells: updating a widget that overlaps the control
    // could repaint the control too and spoil the count.
    sentinel->setGeometry(780, 80, 10, 10);
    const PaintCounter controlPaints(control), sentinelPaints(sentinel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asks for a repaint of the sentinel and waits until it has come; false after ten seconds
    // without one.
    const auto settle = [&] {
        const int before = sentinelPaints.count;
        sentinel->update();
        return QTest::qWaitFor([&] { return sentinelPaints.count > before; }, 10000);
    };

    // Brings the control to a known state. Whether this write draws does not matter, as the counts
    // are taken after it has settled.
    write(*control, 0);
    QVERIFY(settle());
    const int painted = controlPaints.count;
    const int drawn = renders(*control);

    // The same write again: both counts must stand still.
    write(*control, 0);
    QVERIFY(settle());
    QCOMPARE(controlPaints.count, painted);
    QCOMPARE(renders(*control), drawn);

    // The counter-check: a real change must repaint. Without it, a control that never redraws
    // would pass.
    write(*control, 1);
    QTRY_VERIFY_WITH_TIMEOUT(controlPaints.count > painted, 10000);
    if (qobject_cast<DegitControl *>(control))
        QCOMPARE(renders(*control), drawn + 1);
}

QTEST_MAIN(TestUnchangedWrites)
#include "tst_unchangedwrites.moc"
