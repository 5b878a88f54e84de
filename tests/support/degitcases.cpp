/*
 * Runs the behaviour common to the digit controls against whichever control the derived test class
 * creates. A case takes a fresh control from placed(), writes to it by setter, name, script or
 * layout, and compares stored values, the text from shown(), the image or the render count. Where
 * the controls differ, the table has a column for each, and own() or column() picks the right one
 * at run time. Many cases rest on one distinction: some writes ask for a redraw, others just store
 * and wait for the next one.
 */
#include "degitcases.h"

#include "controls/propertybag.h"
#include "support/digitdialog.h"
#include "support/writescript.h"

#include <QSignalSpy>
#include <QTest>

using controls::DegitControl;
using controls::PropertyBag;
using controls::Value;
using controls::ZeroMode;

Q_DECLARE_METATYPE(controls::Value)

namespace support {

namespace {

// Compares red, green and blue but masks out alpha, since rgb() reports full opacity whatever the
// image stores. An image without pixels counts as background, so a negated check also fails on a
// null image.
bool onlyBackground(const QImage &img, const QColor &back)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != (back.rgb() & 0xffffff))
                return false;
    return true;
}

} // namespace

// The first pair of expectations is the value read back, the second whether the write redrew. The
// latter names must stay column() plus "Redraws", because own() builds them that way.
void DegitControlCases::propertyWrites_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("K_Degit"); // stored
    QTest::addColumn<int>("K_DegitEm");
    QTest::addColumn<bool>("K_DegitRedraws");
    QTest::addColumn<bool>("K_DegitEmRedraws");

    QTest::newRow("FillZero above Keta") << "FillZero" << 5 << 3 << 3 << false << false;
    QTest::newRow("FillZero -1 kept") << "FillZero" << -1 << -1 << -1 << false << false;
    QTest::newRow("FillZero 3") << "FillZero" << 3 << 3 << 3 << false << false;
    // The limits follow the 3 positions of a placed control: FillZero 5 is stored as 3, Shift 5 as
    // 3 - 1 = 2, and a negative Shift as 0.
    QTest::newRow("Shift above Keta - 1") << "Shift" << 5 << 2 << 2 << false << true;
    QTest::newRow("Shift -2") << "Shift" << -2 << 0 << 0 << false << true;
    // A code above the range falls back to 0, while a negative one is stored as it comes.
    QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 0 << 0 << false << false;
    QTest::newRow("ZeroMode -3 kept") << "ZeroMode" << -3 << -3 << -3 << false << false;
    QTest::newRow("Keta 5") << "Keta" << 5 << 5 << 5 << true << true;
    // K_Degit replaces a count below 1 with 4; K_DegitEm stores it and then has no positions from
    // which a redraw could be read.
    QTest::newRow("Keta 0") << "Keta" << 0 << 4 << 0 << true << true;
    QTest::newRow("Keta -1") << "Keta" << -1 << 4 << -1 << true << true;
    QTest::newRow("DegitSize 2") << "DegitSize" << 2 << 2 << 2 << true << true;
    QTest::newRow("DegitSize 9") << "DegitSize" << 9 << 0 << 9 << true << true;
    QTest::newRow("DegitStyle 7 kept") << "DegitStyle" << 7 << 7 << 7 << true << true;
    QTest::newRow("UserSet") << "UserSet" << 0 << 0 << 0 << false << false;
    // In a Windows colour value red is the lowest byte: 0x203040 is red 0x40, green 0x30, blue
    // 0x20.
    QTest::newRow("BackColor") << "BackColor" << 0x203040 << 0x203040 << 0x203040 << true << true;
    // Colours near the defaults, so the segment reader still knows them.
    QTest::newRow("BaseForeColor") << "BaseForeColor" << 0x9A9A9A << 0x9A9A9A << 0x9A9A9A << true << true;
    QTest::newRow("DegitForeColor") << "DegitForeColor" << 0x74D4FA << 0x74D4FA << 0x74D4FA << true << true;
}

void DegitControlCases::propertyWrites()
{
    QFETCH(QString, property);
    QFETCH(int, written);

    // The control shows a 0 as unlit; a pending ZeroMode 1 lights it at the
    // next redraw, which tells whether the write redrew.
    auto c = placed();
    c->setValue(0);
    c->setZeroMode(ZeroMode::ZeroShown);
    // Forgets the marks of the set-up, so isChanged() below answers for the write by name alone.
    c->clearChanged();
    // By name, as a container writes: the colours as Windows colour values.
    const QByteArray name = property.toLatin1();
    QVERIFY(c->setProperty(name, written));
    // toInt() brings enum, bool and colour properties to the int of the table; QTEST then compares
    // with the column that own() names.
    QTEST(c->property(name).toInt(), own().constData());
    QVERIFY(c->isChanged(property));
    // Without positions there is no text to compare. Otherwise a picture that is still all '·'
    // counts as not redrawn; for Keta 5 the reference is five dots.
    if (c->Keta() > 0)
        QTEST(shown(*c) != QString(c->Keta(), QChar(u'·')), own("Redraws").constData());
}

// ZeroMode and FillZero are stored at once, but the picture keeps its unlit 0 until a write that
// redraws.
void DegitControlCases::zeroModeWaitsForNextRedraw()
{
    auto c = placed();
    c->setValue(0);
    QCOMPARE(shown(*c), QString("···"));
    c->setZeroMode(ZeroMode::ZeroShown);
    c->setFillZero(3);
    QCOMPARE(shown(*c), QString("···"));
    // The same 0 again: writing Value redraws even without a new value, and now takes both waiting
    // settings, a shown zero filled to 3 digits.
    c->setValue(0);
    QCOMPARE(shown(*c), QString("000"));
}

void DegitControlCases::pictureFixedAtTheWrite_data()
{
    // An empty expectation: not read (the positions moved after the drawing).
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("K_Degit");
    QTest::addColumn<QString>("K_DegitEm");

    // K_Degit's Shift write waits for the next redraw; K_DegitEm's redraws.
    QTest::newRow("Shift after Value") << R"(Value=5; Shift=1)"
                                       << "··5"
                                       << "·5·";
    // The colour write redraws both controls, so the shift that K_Degit had left waiting moves the
    // 5 one position left.
    QTest::newRow("Shift, then a colour write") << R"(Value=5; Shift=1; DegitForeColor=0x74D4FA)"
                                                << "·5·"
                                                << "·5·";
    // For K_DegitEm the redraw by Shift also takes the ZeroMode stored just before, so the 0
    // lights up; K_Degit draws nothing after Value=0.
    QTest::newRow("Shift picks up ZeroMode") << R"(Value=0; ZeroMode=1; Shift=1)"
                                             << "···"
                                             << "·0·";
    QTest::newRow("ZeroMode and FillZero after Value") << R"(Value=0; ZeroMode=1; FillZero=3)"
                                                       << "···"
                                                       << "···";
    QTest::newRow("then a colour write") << R"(Value=0; ZeroMode=1; FillZero=3; BaseForeColor=0x9A9A9A)"
                                         << "000"
                                         << "000";
    QTest::newRow("ZeroMode, then DegitSize") << R"(Value=0; ZeroMode=1; DegitSize=1)"
                                              << "··0"
                                              << "··0";
    QTest::newRow("ZeroMode between two Values") << R"(Value=5; ZeroMode=1; Value=0)"
                                                 << "··0"
                                                 << "··0";
    QTest::newRow("text value, then FillZero") << R"(Value="7"; FillZero=2)"
                                               << "··7"
                                               << "··7";
    // The redraw by Keta takes the waiting FillZero: 5 is filled to 005 and stands at the right of
    // four positions.
    QTest::newRow("Keta grows") << R"(Value=5; FillZero=3; Keta=4)"
                                << "·005"
                                << "·005";
    // Loading stores the 7 without redrawing, so the 12 stays in the picture.
    QTest::newRow("layout loaded after a write") << R"(Value=12; load=Keta:3|Value:7|ZeroMode:1)"
                                                 << "·12"
                                                 << "·12";
    QTest::newRow("layout of another Keta, draws nothing") << R"(Value=12; load=Keta:2|Value:7|BackColor:0x203040)"
                                                           << ""
                                                           << "";
    QTest::newRow("Keta after a layout") << R"(Value=12; load=Keta:2|Value:7; Keta=3)"
                                         << "··7"
                                         << "··7";
    // Shifted by one, the leftmost 8 falls out of the three positions and the right one goes
    // unlit.
    QTest::newRow("lamp test with Shift") << R"(Shift=1; reset=1)"
                                          << "888"
                                          << "88·";
    QTest::newRow("blanking keeps ZeroMode for later") << R"(ZeroMode=1; reset=0)"
                                                       << "···"
                                                       << "···";
    QTest::newRow("BackColor then Keta 0") << R"(Value=5; BackColor=0x203040; Keta=0)"
                                           << ""
                                           << "";
}

// A control drawn only when it is read shows what a control drawn at every
// write shows: each redraw takes the properties of its moment.
void DegitControlCases::pictureFixedAtTheWrite()
{
    QFETCH(QString, script);
    // QFETCH takes the column name as written in the source; column() is known only at run time,
    // so the cell is read through qData(), which needs the type the column was added with.
    const QString expected = *static_cast<const QString *>(QTest::qData(column(), qMetaTypeId<QString>()));
    auto eager = placed();
    auto lazy = placed();
    // Reading image() makes the eager control draw; the lazy one's callback does nothing, so it is
    // not read before shown() or image() below.
    writescript::play(*eager, script, [&] { eager->image(); });
    writescript::play(*lazy, script, [] {});
    if (!expected.isEmpty())
        QCOMPARE(shown(*lazy), expected);
    QCOMPARE(lazy->image(), eager->image());
    QCOMPARE(lazy->grab().toImage(), eager->grab().toImage());
}

void DegitControlCases::drawsOncePerShowing()
{
    auto c = placed();
    c->grab();
    const int drawn = c->renderCount();
    // The board's settings change: three colours, then the value.
    c->setBackColor(QColor(0x81, 0x80, 0x80));
    c->setBaseForeColor(QColor(0x9a, 0x9a, 0x9a));
    c->setDegitForeColor(QColor(0xfa, 0xd4, 0x74));
    c->setShift(1);
    c->setValue(5);
    // Five writes have rendered nothing yet; the first read below renders once for all of them.
    QCOMPARE(c->renderCount(), drawn);
    QCOMPARE(shown(*c), QString("·5·"));
    QCOMPARE(c->renderCount(), drawn + 1);
    // Nothing new to draw: neither a second look nor a write that waits.
    c->setZeroMode(ZeroMode::ZeroShown);
    c->image();
    c->grab();
    QCOMPARE(c->renderCount(), drawn + 1);

    // A hidden control is drawn only when it is read.
    c->hide();
    c->setValue(12);
    QCOMPARE(c->renderCount(), drawn + 1);
    QVERIFY(!onlyBackground(c->image(), c->BackColor()));
    QCOMPARE(c->renderCount(), drawn + 2);
}

void DegitControlCases::lampTest_data()
{
    QTest::addColumn<bool>("nMode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("K_Degit");
    QTest::addColumn<QString>("K_DegitEm");

    QTest::newRow("lit") << true << 0 << "888"
                         << "888";
    // The shift written back redraws K_DegitEm only.
    QTest::newRow("lit, shift 1 written back") << true << 1 << "888"
                                               << "88·";
    QTest::newRow("blank") << false << 0 << "···"
                           << "···";
    QTest::newRow("blank, shift 2") << false << 2 << "···"
                                    << "···";
}

// The settings are written first, because ResetDegit() must leave them readable as before while it
// replaces Value. With shift 1, K_Degit shows an unshifted 888 and still reports Shift 1.
void DegitControlCases::lampTest()
{
    QFETCH(bool, nMode);
    QFETCH(int, shift);
    auto c = placed();
    c->setZeroMode(ZeroMode::AllAsZero);
    c->setFillZero(2);
    c->setShift(qint16(shift));
    c->setValue(1);
    c->ResetDegit(nMode);
    QTEST(shown(*c), own().constData());
    QCOMPARE(c->Shift(), qint16(shift));
    QCOMPARE(c->ZeroMode(), ZeroMode::AllAsZero);
    QCOMPARE(c->FillZero(), qint16(2));
    QCOMPARE(c->Value(), nMode ? Value("888") : Value(""));
}

// The result is meant for the caller: ShowSetDlg() returns it and takes over the dialog's values
// whatever the number is, 0 included.
void DegitControlCases::settingsDialog_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("confirmed") << 1;
    QTest::newRow("cancelled") << 0;
    QTest::newRow("other result passed on") << 7;
}

void DegitControlCases::settingsDialog()
{
    QFETCH(int, result);
    // Declared before the control, which gets a pointer to it, so it is destroyed after the
    // control.
    host::ScriptedDigitDialogService dialog;
    auto c = placed();
    c->setSettingsDialog(&dialog);
    c->setZeroMode(ZeroMode(-2));
    c->setFillZero(1);
    c->setValue(5);
    c->clearChanged();

    // The user leaves shift 1, zero fill 2 (stored as given, unclamped).
    dialog.script(result, 2, 1, 2);
    QCOMPARE(c->ShowSetDlg(), result);
    QCOMPARE(dialog.calls().size(), 1);
    // The dialog receives the settings as stored, so the negative ZeroMode arrives as -2.
    const auto call = dialog.calls().first();
    QCOMPARE(call.owner, c.get());
    QCOMPARE(call.keta, qint16(3));
    QCOMPARE(call.zeroMode, qint16(-2));
    QCOMPARE(call.shift, qint16(0));
    QCOMPARE(call.fillZero, qint16(1));
    QCOMPARE(c->ZeroMode(), ZeroMode::MinusOneAsZero);
    QCOMPARE(c->Shift(), qint16(1));
    QCOMPARE(c->FillZero(), qint16(2));
    // The 5 is filled to 05 and then moved one position left.
    QCOMPARE(shown(*c), QString("05·"));
    // Values taken from the dialog leave no change mark, unlike a write by name.
    QVERIFY(!c->isChanged("Shift"));

    // A write by name would have limited Shift 5 to 2; through the dialog it stays 5.
    dialog.script(result, 9, 5, -4);
    c->ShowSetDlg();
    QCOMPARE(c->ZeroMode(), ZeroMode(9));
    QCOMPARE(c->Shift(), qint16(5));
    QCOMPARE(c->FillZero(), qint16(-4));
}

void DegitControlCases::doubleClickRaisesDblClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void DegitControlCases::doubleClickRaisesDblClick()
{
    QFETCH(Qt::MouseButton, button);
    auto c = placed();
    QSignalSpy spy(c.get(), &DegitControl::DblClick);
    QTest::mouseDClick(c.get(), button, {}, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);
    // A single click is no double-click.
    QTest::mouseClick(c.get(), button, {}, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);
}

void DegitControlCases::membersByName()
{
    auto c = placed();
    const QMetaObject &mo = DegitControl::staticMetaObject; // the shared members
    QStringList names;
    // Starting at propertyOffset() leaves out what the base classes declare.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        names << QString::fromLatin1(mo.property(i).name());
    QCOMPARE(names,
             QStringList({"BaseForeColor", "DegitForeColor", "FillZero", "ZeroMode", "Shift", "Keta", "DegitSize",
                          "DegitStyle", "Value", "UserSet", "hwnd", "BackColor"}));
    QCOMPARE(c->metaObject()->superClass(), &mo);

    // A write by name goes through the property write and redraws.
    QVERIFY(c->setProperty("Value", QVariant(QStringLiteral("12"))));
    QCOMPARE(c->Value(), Value("12"));
    QCOMPARE(shown(*c), QString("·12"));
    QVERIFY(c->setProperty("Value", QVariant(7)));
    QCOMPARE(c->property("Value"), QVariant(qlonglong(7)));
    QCOMPARE(shown(*c), QString("··7"));
    // hwnd can be read but not written, so setProperty() reports false.
    QVERIFY(!c->setProperty("hwnd", QVariant(1)));

    // By name the modes are their stored codes and the colours Windows colour values.
    QVERIFY(c->setProperty("ZeroMode", QVariant(2)));
    QCOMPARE(c->ZeroMode(), ZeroMode::MinusOneAsZero);
    QCOMPARE(c->property("ZeroMode").toInt(), 2);
    QVERIFY(c->setProperty("DegitStyle", QVariant(-4)));
    QCOMPARE(c->DegitStyle(), controls::DegitStyle(-4));
    QVERIFY(c->setProperty("BackColor", QVariant(0x203040u)));
    QCOMPARE(c->BackColor(), QColor(0x40, 0x30, 0x20));
    QCOMPARE(c->property("BackColor").toUInt(), 0x203040u);
}

// The rows differ in the kind of value as well: the text 0 must come back as text, not as a
// number.
void DegitControlCases::layoutRoundTrip_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("integer") << Value(120);
    QTest::newRow("fraction") << Value(1.5);
    QTest::newRow("text") << Value("0");
    QTest::newRow("unset") << Value::unset();
}

// Moves the properties away from their defaults, since saveLayout() leaves defaults out and the
// list of names would come up short.
void DegitControlCases::layoutRoundTrip()
{
    QFETCH(Value, value);
    auto c = placed();
    c->setBaseForeColor(QColor(0x03, 0x02, 0x01));
    c->setDegitForeColor(QColor(0xff, 0x00, 0x00));
    c->setZeroMode(ZeroMode(-3));
    c->setFillZero(2);
    c->setShift(1);
    c->setDegitSize(2);
    c->setDegitStyle(controls::DegitStyle::FaceB);
    c->setValue(value);
    // UserSet is true by default, so false is the value that gets saved.
    c->setUserSet(false);
    c->setBackColor(QColor(0x30, 0x20, 0x10));
    PropertyBag saved;
    c->saveLayout(saved);
    QCOMPARE(saved.names(),
             QStringList({"BaseForeColor", "DegitForeColor", "FillZero", "ZeroMode", "Shift", "Keta", "DegitSize",
                          "DegitStyle", "Value", "UserSet", "BackColor"}));

    // Created but not placed, so the digit count too must come from the layout.
    auto loaded = create();
    loaded->loadLayout(saved);
    PropertyBag again;
    loaded->saveLayout(again);
    QCOMPARE(again.names(), saved.names());
    for (const QString &name : saved.names())
        QCOMPARE(again.read(name), saved.read(name));
    QCOMPARE(loaded->Value(), value);
    QCOMPARE(loaded->Value().kind(), value.kind());
    QVERIFY(!loaded->isChanged("Keta"));
}

void DegitControlCases::layoutOmitsDefaultsAndIgnoresCase()
{
    PropertyBag empty;
    create()->saveLayout(empty);
    QVERIFY(empty.isEmpty());

    auto c = placed();
    PropertyBag ketaOnly;
    c->saveLayout(ketaOnly);
    QCOMPARE(ketaOnly.names(), QStringList{"Keta"});

    // The board's layout: the digit count under "keta", other names in any case.
    PropertyBag board;
    board.write("keta", 3);
    board.write("ZEROMODE", 2);
    board.write("value", "12");
    // Gives the load something to undo: the layout names neither Shift nor BackColor, and both
    // must return to their defaults.
    c->setShift(2);
    c->setBackColor(QColor(0x40, 0x30, 0x20));
    const QImage before = c->image();
    c->loadLayout(board);
    QCOMPARE(c->Keta(), qint16(3));
    QCOMPARE(c->ZeroMode(), ZeroMode::MinusOneAsZero);
    QCOMPARE(c->Value(), Value("12"));
    QCOMPARE(c->Shift(), qint16(0));
    QCOMPARE(c->BackColor(), DegitControl::kDefaultBackColor);
    QVERIFY(c->UserSet());
    QCOMPARE(c->image(), before); // loading does not draw
    c->setValue(12);
    QCOMPARE(shown(*c), QString("·12"));
}

} // namespace support
