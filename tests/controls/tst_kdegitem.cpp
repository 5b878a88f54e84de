#include "controls/kdegitem.h"
#include "controls/propertybag.h"
#include "host/fonts.h"
#include "host/wincolor.h"
#include "segmentreader.h"
#include "support/digitdialog.h"
#include "writescript.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using controls::DegitStyle;
using controls::K_DegitEm;
using controls::PropertyBag;
using controls::Value;
using controls::ZeroMode;

Q_DECLARE_METATYPE(controls::Value)

namespace {

const QColor kLit = K_DegitEm::kDefaultDegitForeColor;
const QColor kUnlit = K_DegitEm::kDefaultBaseForeColor;

// A fare cell as the board places it: 51 x 27 pixels, three positions.
std::unique_ptr<K_DegitEm> fareCell(QSize size = {51, 27})
{
    auto cell = std::make_unique<K_DegitEm>();
    cell->resize(size);
    cell->show(); // delivers the resize, which redraws, now rather than at the first grab
    cell->setKeta(3);
    return cell;
}

// The positions as a passenger reads them: a digit, '-' or '·' (only the
// unlit "8"). The figures stand in units 3 to 19 of the 24-unit cell, which
// is stretched to 1.14 times the height; the positions span W - 1 pixels.
QString shown(K_DegitEm &cell)
{
    const QImage img = cell.grab().toImage();
    const double cellHeight = std::lround(cell.height() * 1.14);
    const int keta = cell.Keta();
    const segments::Layout layout{0, (cell.width() - 1) / double(keta), cellHeight * 3 / 24, cellHeight * 16 / 24,
                                  keta};
    return segments::read(img, layout, kLit, kUnlit);
}

bool onlyBackground(const QImage &img, const QColor &back)
{
    const QRgb b = back.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != (b & 0xffffff))
                return false;
    return true;
}

// Colours as a container passes them: Windows colour values.
void write(K_DegitEm &c, const QString &property, int v)
{
    if (property == "FillZero")
        c.setFillZero(qint16(v));
    else if (property == "ZeroMode")
        c.setZeroMode(ZeroMode(v));
    else if (property == "Shift")
        c.setShift(qint16(v));
    else if (property == "Keta")
        c.setKeta(qint16(v));
    else if (property == "DegitSize")
        c.setDegitSize(qint16(v));
    else if (property == "DegitStyle")
        c.setDegitStyle(DegitStyle(v));
    else if (property == "UserSet")
        c.setUserSet(v != 0);
    else if (property == "BackColor")
        c.setBackColor(host::fromWinColor(quint32(v)));
    else if (property == "BaseForeColor")
        c.setBaseForeColor(host::fromWinColor(quint32(v)));
    else if (property == "DegitForeColor")
        c.setDegitForeColor(host::fromWinColor(quint32(v)));
    else
        QFAIL(qPrintable("no property " + property));
}

int read(const K_DegitEm &c, const QString &property)
{
    if (property == "FillZero")
        return c.FillZero();
    if (property == "ZeroMode")
        return int(c.ZeroMode());
    if (property == "Shift")
        return c.Shift();
    if (property == "Keta")
        return c.Keta();
    if (property == "DegitSize")
        return c.DegitSize();
    if (property == "DegitStyle")
        return int(c.DegitStyle());
    if (property == "UserSet")
        return c.UserSet();
    if (property == "BackColor")
        return int(host::toWinColor(c.BackColor()));
    if (property == "BaseForeColor")
        return int(host::toWinColor(c.BaseForeColor()));
    if (property == "DegitForeColor")
        return int(host::toWinColor(c.DegitForeColor()));
    return -9999;
}

} // namespace

class TestKDegitEm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { host::installFontSubstitutions(); }

    void drawsPositions_data();
    void drawsPositions();
    void stretchesWithWidth();
    void faceByDegitStyle_data();
    void faceByDegitStyle();
    void newCellAndKetaZeroShowOnlyBackground();
    void propertyWrites_data();
    void propertyWrites();
    void clampsUseKetaOfTheMoment_data();
    void clampsUseKetaOfTheMoment();
    void zeroModeWaitsForNextRedraw();
    void pictureFixedAtTheWrite_data();
    void pictureFixedAtTheWrite();
    void drawsOncePerShowing();
    void facesShared();
    void lampTest_data();
    void lampTest();
    void settingsDialog_data();
    void settingsDialog();
    void doubleClickRaisesDblClick_data();
    void doubleClickRaisesDblClick();
    void membersByName();
    void layoutRoundTrip_data();
    void layoutRoundTrip();
    void layoutOmitsDefaultsAndIgnoresCase();
};

void TestKDegitEm::drawsPositions_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("expected");

    QTest::newRow("5") << Value(5) << 0 << 0 << 0 << "··5";
    QTest::newRow("5 fill 3") << Value(5) << 0 << 3 << 0 << "005";
    QTest::newRow("5 shift 1 fill 2") << Value(5) << 0 << 2 << 1 << "05·";
    QTest::newRow("1234") << Value(1234) << 0 << 0 << 0 << "234";
    QTest::newRow("120 shift 1") << Value(120) << 0 << 0 << 1 << "20·";
    QTest::newRow("-1 mode 0 minus in the digit face") << Value(-1) << 0 << 0 << 0 << "·-1";
    QTest::newRow("-1 mode 2") << Value(-1) << 2 << 0 << 0 << "··0";
    QTest::newRow("0 mode 0") << Value(0) << 0 << 0 << 0 << "···";
    QTest::newRow("empty mode 3") << Value("") << 3 << 0 << 0 << "··0";
    QTest::newRow("all lit") << Value("888") << 0 << 0 << 0 << "888";
    QTest::newRow("every figure") << Value("1234567890") << 0 << 0 << 0 << "890";
    QTest::newRow("figures 1 to 3") << Value("123") << 0 << 0 << 0 << "123";
    QTest::newRow("figures 4 to 6") << Value("456") << 0 << 0 << 0 << "456";
    QTest::newRow("figures 7 to 9") << Value("789") << 0 << 0 << 0 << "789";
}

void TestKDegitEm::drawsPositions()
{
    QFETCH(Value, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    auto cell = fareCell();
    cell->setZeroMode(ZeroMode(zeroMode));
    cell->setFillZero(qint16(fillZero));
    cell->setShift(qint16(shift));
    cell->setValue(value);
    QTEST(shown(*cell), "expected");
}

void TestKDegitEm::stretchesWithWidth()
{
    auto narrow = fareCell({51, 27});
    auto wide = fareCell({102, 27});
    narrow->setValue(5);
    wide->setValue(5);
    QCOMPARE(shown(*narrow), QString("··5"));
    QCOMPARE(shown(*wide), QString("··5"));

    // The unlit "8"s span the whole width in both; the lit 5 sits twice as
    // far in and is twice as wide.
    const auto n8 = segments::columnsOf(narrow->grab().toImage(), kUnlit);
    const auto w8 = segments::columnsOf(wide->grab().toImage(), kUnlit);
    QVERIFY2(n8.first <= 3 && n8.second >= 46, qPrintable(QString::number(n8.second)));
    QVERIFY2(w8.first <= 5 && w8.second >= 94, qPrintable(QString::number(w8.second)));
    const auto n5 = segments::columnsOf(narrow->grab().toImage(), kLit);
    const auto w5 = segments::columnsOf(wide->grab().toImage(), kLit);
    QVERIFY(n5.first > 30);
    QVERIFY2(std::abs(w5.first - 2 * n5.first) <= 3, qPrintable(QString("%1 %2").arg(w5.first).arg(n5.first)));
    QVERIFY(std::abs((w5.second - w5.first) - 2 * (n5.second - n5.first)) <= 3);

    // Widening a drawn cell redraws it as if it had been that wide all along.
    narrow->resize(102, 27);
    QCOMPARE(narrow->grab().toImage(), wide->grab().toImage());
}

void TestKDegitEm::faceByDegitStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("face"); // 0 K_DegitA, 1 K_DegitB, 2 K_DegitC
    QTest::newRow("0 A") << 0 << 0;
    QTest::newRow("1 B") << 1 << 1;
    QTest::newRow("2 C") << 2 << 2;
    QTest::newRow("3 A") << 3 << 0;
    QTest::newRow("-1 A") << -1 << 0;
}

void TestKDegitEm::faceByDegitStyle()
{
    QFETCH(int, style);
    QFETCH(int, face);
    const QString names[] = {"K_DegitA", "K_DegitB", "K_DegitC"};
    auto drawn = [](int s) {
        auto cell = fareCell({102, 54});
        cell->setDegitStyle(DegitStyle(s));
        cell->setValue(190);
        return cell->grab().toImage();
    };
    const QImage faces[] = {drawn(0), drawn(1), drawn(2)};
    QVERIFY2(faces[0] != faces[1] && faces[1] != faces[2] && faces[0] != faces[2],
             "styles 0, 1 and 2 draw three different faces");

    auto cell = fareCell({102, 54});
    cell->setDegitStyle(DegitStyle(style));
    cell->setValue(190);
    QCOMPARE(cell->font().family(), names[face]);
    QVERIFY(cell->grab().toImage() == faces[face]);
}

void TestKDegitEm::newCellAndKetaZeroShowOnlyBackground()
{
    K_DegitEm fresh;
    fresh.resize(51, 27);
    QVERIFY(onlyBackground(fresh.image(), K_DegitEm::kDefaultBackColor));

    auto cell = fareCell();
    cell->setValue(123);
    QVERIFY(!onlyBackground(cell->grab().toImage(), K_DegitEm::kDefaultBackColor));
    cell->setBackColor(QColor(0x40, 0x30, 0x20));
    cell->setKeta(0);
    QVERIFY(onlyBackground(cell->grab().toImage(), QColor(0x40, 0x30, 0x20)));
}

void TestKDegitEm::propertyWrites_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("redraws");

    QTest::newRow("FillZero above Keta") << "FillZero" << 5 << 3 << false;
    QTest::newRow("FillZero -1 kept") << "FillZero" << -1 << -1 << false;
    QTest::newRow("FillZero 3") << "FillZero" << 3 << 3 << false;
    QTest::newRow("Shift above Keta - 1") << "Shift" << 5 << 2 << true;
    QTest::newRow("Shift -2") << "Shift" << -2 << 0 << true;
    QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 0 << false;
    QTest::newRow("ZeroMode -3 kept") << "ZeroMode" << -3 << -3 << false;
    QTest::newRow("Keta 5") << "Keta" << 5 << 5 << true;
    QTest::newRow("Keta 0 kept") << "Keta" << 0 << 0 << true;
    QTest::newRow("Keta -1 kept") << "Keta" << -1 << -1 << true;
    QTest::newRow("DegitSize 9 kept") << "DegitSize" << 9 << 9 << true;
    QTest::newRow("DegitStyle 7 kept") << "DegitStyle" << 7 << 7 << true;
    QTest::newRow("UserSet") << "UserSet" << 0 << 0 << false;
    QTest::newRow("BackColor") << "BackColor" << 0x203040 << 0x203040 << true;
    // Colours near the defaults, so the segment reader still knows them.
    QTest::newRow("BaseForeColor") << "BaseForeColor" << 0x9A9A9A << 0x9A9A9A << true;
    QTest::newRow("DegitForeColor") << "DegitForeColor" << 0x74D4FA << 0x74D4FA << true;
}

void TestKDegitEm::propertyWrites()
{
    QFETCH(QString, property);
    QFETCH(int, written);
    QFETCH(int, stored);
    QFETCH(bool, redraws);

    // The cell shows a 0 as unlit; a pending ZeroMode 1 lights it at the
    // next redraw, which tells whether the write redrew.
    auto cell = fareCell();
    cell->setValue(0);
    cell->setZeroMode(ZeroMode::ZeroShown);
    cell->clearChanged();
    write(*cell, property, written);
    QCOMPARE(read(*cell, property), stored);
    QVERIFY(cell->isChanged(property));
    if (cell->Keta() > 0) {
        const QString blank(cell->Keta(), QChar(u'·'));
        QCOMPARE(shown(*cell) != blank, redraws);
    }
}

void TestKDegitEm::clampsUseKetaOfTheMoment_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("laterKeta");

    QTest::newRow("Shift kept when Keta drops") << 5 << "Shift" << 4 << 4 << 3;
    QTest::newRow("Shift not raised when Keta grows") << 3 << "Shift" << 9 << 2 << 10;
    QTest::newRow("FillZero kept when Keta drops") << 5 << "FillZero" << 5 << 5 << 2;
    QTest::newRow("Shift at Keta 0") << 0 << "Shift" << 3 << 0 << 3;
    QTest::newRow("Shift at the lowest Keta") << -32768 << "Shift" << 3 << 0 << 3;
    QTest::newRow("FillZero at the lowest Keta") << -32768 << "FillZero" << 3 << -32768 << 3;
}

void TestKDegitEm::clampsUseKetaOfTheMoment()
{
    QFETCH(int, keta);
    QFETCH(QString, property);
    QFETCH(int, written);
    QFETCH(int, laterKeta);
    auto cell = fareCell();
    cell->setKeta(qint16(keta));
    write(*cell, property, written);
    QTEST(read(*cell, property), "stored");
    cell->setKeta(qint16(laterKeta));
    QTEST(read(*cell, property), "stored");
}

void TestKDegitEm::zeroModeWaitsForNextRedraw()
{
    auto cell = fareCell();
    cell->setValue(0);
    QCOMPARE(shown(*cell), QString("···"));
    cell->setZeroMode(ZeroMode::ZeroShown);
    cell->setFillZero(3);
    QCOMPARE(shown(*cell), QString("···"));
    cell->setValue(0);
    QCOMPARE(shown(*cell), QString("000"));
}

void TestKDegitEm::pictureFixedAtTheWrite_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ZeroMode and FillZero after Value") << R"(Value=0; ZeroMode=1; FillZero=3)"
                                                       << "···";
    QTest::newRow("then a colour write") << R"(Value=0; ZeroMode=1; FillZero=3; BaseForeColor=0x9A9A9A)"
                                         << "000";
    QTest::newRow("Shift picks up ZeroMode") << R"(Value=0; ZeroMode=1; Shift=1)"
                                             << "·0·";
    QTest::newRow("ZeroMode between two Values") << R"(Value=5; ZeroMode=1; Value=0)"
                                                 << "··0";
    QTest::newRow("text value, then FillZero") << R"(Value="7"; FillZero=2)"
                                               << "··7";
    QTest::newRow("Keta grows") << R"(Value=5; FillZero=3; Keta=4)"
                                << "·005";
    QTest::newRow("layout loaded after a write") << R"(Value=12; load=Keta:3|Value:7|ZeroMode:1)"
                                                 << "·12";
    QTest::newRow("resize after a layout") << R"(Value=12; load=Keta:3|Value:7|FillZero:3; resize=102x54)"
                                           << "007";
    QTest::newRow("lamp test with Shift") << R"(Shift=1; reset=1)"
                                          << "88·";
    QTest::newRow("blanking keeps ZeroMode for later") << R"(ZeroMode=1; reset=0)"
                                                       << "···";
    QTest::newRow("BackColor then Keta 0") << R"(Value=5; BackColor=0x203040; Keta=0)"
                                           << "";
}

// A cell drawn only when it is read shows what a cell drawn at every write
// shows: each redraw takes the properties of its moment.
void TestKDegitEm::pictureFixedAtTheWrite()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    auto eager = fareCell();
    auto lazy = fareCell();
    writescript::play(*eager, script, [&] { eager->image(); });
    writescript::play(*lazy, script, [] {});
    QCOMPARE(shown(*lazy), expected);
    QCOMPARE(lazy->image(), eager->image());
    QCOMPARE(lazy->grab().toImage(), eager->grab().toImage());
}

void TestKDegitEm::drawsOncePerShowing()
{
    auto cell = fareCell();
    cell->grab();
    const int drawn = cell->renderCount();
    // The board's settings change: three colours, then the value.
    cell->setBackColor(QColor(0x81, 0x80, 0x80));
    cell->setBaseForeColor(QColor(0x9a, 0x9a, 0x9a));
    cell->setDegitForeColor(QColor(0xfa, 0xd4, 0x74));
    cell->setShift(1);
    cell->setValue(5);
    QCOMPARE(cell->renderCount(), drawn);
    QCOMPARE(shown(*cell), QString("·5·"));
    QCOMPARE(cell->renderCount(), drawn + 1);
    // Nothing new to draw: neither a second look nor a write that waits.
    cell->setZeroMode(ZeroMode::ZeroShown);
    cell->image();
    cell->grab();
    QCOMPARE(cell->renderCount(), drawn + 1);

    // A hidden cell is drawn only when it is read.
    K_DegitEm hidden;
    hidden.resize(51, 27);
    hidden.setKeta(3);
    hidden.setValue(12);
    QCOMPARE(hidden.renderCount(), 0);
    QVERIFY(!onlyBackground(hidden.image(), K_DegitEm::kDefaultBackColor));
    QCOMPARE(hidden.renderCount(), 1);
}

void TestKDegitEm::facesShared()
{
    using controls::DigitFace;
    const auto a = DigitFace::sharedCell(DegitStyle::FaceA);
    QCOMPARE(DigitFace::sharedCell(DegitStyle::FaceA), a);
    QCOMPARE(DigitFace::sharedCell(DegitStyle(3)), a); // the same face name
    QVERIFY(DigitFace::sharedCell(DegitStyle::FaceB) != a);
    QVERIFY(DigitFace::sharedCell(DegitStyle::FaceC) != a);
    QCOMPARE(a->font.family(), QFont::substitute("K_DegitA"));
    QCOMPARE(a->advance, DigitFace::forCell(DegitStyle::FaceA).advance);

    const auto clock = DigitFace::sharedPointSize(DegitStyle::FaceA, 18, true);
    QCOMPARE(DigitFace::sharedPointSize(DegitStyle(-1), 18, true), clock);
    QVERIFY(DigitFace::sharedPointSize(DegitStyle::FaceA, 24, true) != clock);
    QVERIFY(DigitFace::sharedPointSize(DegitStyle::FaceA, 18, false) != clock);
    QVERIFY(clock != a);
    QCOMPARE(clock->font.pixelSize(), DigitFace::forPointSize(DegitStyle::FaceA, 18, true).font.pixelSize());
    QCOMPARE(clock->baseline, DigitFace::forPointSize(DegitStyle::FaceA, 18, true).baseline);
}

void TestKDegitEm::lampTest_data()
{
    QTest::addColumn<bool>("nMode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lit") << true << 0 << "888";
    QTest::newRow("lit, shift 1 applied by the restore") << true << 1 << "88·";
    QTest::newRow("blank") << false << 0 << "···";
    QTest::newRow("blank, shift 2") << false << 2 << "···";
}

void TestKDegitEm::lampTest()
{
    QFETCH(bool, nMode);
    QFETCH(int, shift);
    auto cell = fareCell();
    cell->setZeroMode(ZeroMode::AllAsZero);
    cell->setFillZero(2);
    cell->setShift(qint16(shift));
    cell->setValue(1);
    cell->ResetDegit(nMode);
    QTEST(shown(*cell), "expected");
    QCOMPARE(cell->Shift(), qint16(shift));
    QCOMPARE(cell->ZeroMode(), ZeroMode::AllAsZero);
    QCOMPARE(cell->FillZero(), qint16(2));
    QCOMPARE(cell->Value(), nMode ? Value("888") : Value(""));
}

void TestKDegitEm::settingsDialog_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("confirmed") << 1;
    QTest::newRow("cancelled") << 0;
    QTest::newRow("other result passed on") << 7;
}

void TestKDegitEm::settingsDialog()
{
    QFETCH(int, result);
    host::ScriptedDigitDialogService dialog;
    auto cell = fareCell();
    cell->setSettingsDialog(&dialog);
    cell->setZeroMode(ZeroMode(-2));
    cell->setFillZero(1);
    cell->setValue(5);
    cell->clearChanged();

    // The user leaves shift 1, zero fill 2 (stored as given, unclamped).
    dialog.script(result, 2, 1, 2);
    QCOMPARE(cell->ShowSetDlg(), result);
    QCOMPARE(dialog.calls().size(), 1);
    const auto call = dialog.calls().first();
    QCOMPARE(call.owner, cell.get());
    QCOMPARE(call.keta, qint16(3));
    QCOMPARE(call.zeroMode, qint16(-2));
    QCOMPARE(call.shift, qint16(0));
    QCOMPARE(call.fillZero, qint16(1));
    QCOMPARE(cell->ZeroMode(), ZeroMode::MinusOneAsZero);
    QCOMPARE(cell->Shift(), qint16(1));
    QCOMPARE(cell->FillZero(), qint16(2));
    QCOMPARE(shown(*cell), QString("05·"));
    QVERIFY(!cell->isChanged("Shift"));

    dialog.script(result, 9, 5, -4);
    cell->ShowSetDlg();
    QCOMPARE(cell->ZeroMode(), ZeroMode(9));
    QCOMPARE(cell->Shift(), qint16(5));
    QCOMPARE(cell->FillZero(), qint16(-4));
}

void TestKDegitEm::doubleClickRaisesDblClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void TestKDegitEm::doubleClickRaisesDblClick()
{
    QFETCH(Qt::MouseButton, button);
    auto cell = fareCell();
    QSignalSpy spy(cell.get(), &K_DegitEm::DblClick);
    QTest::mouseDClick(cell.get(), button, {}, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);
    // A single click is no double-click.
    QTest::mouseClick(cell.get(), button, {}, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);
}

void TestKDegitEm::membersByName()
{
    auto cell = fareCell();
    const QMetaObject *mo = cell->metaObject()->superClass(); // the shared members
    QStringList names;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        names << QString::fromLatin1(mo->property(i).name());
    QCOMPARE(names,
             QStringList({"BaseForeColor", "DegitForeColor", "FillZero", "ZeroMode", "Shift", "Keta", "DegitSize",
                          "DegitStyle", "Value", "UserSet", "hwnd", "BackColor"}));

    // A write by name goes through the property write and redraws.
    QVERIFY(cell->setProperty("Value", QVariant(QStringLiteral("12"))));
    QCOMPARE(cell->Value(), Value("12"));
    QCOMPARE(shown(*cell), QString("·12"));
    QVERIFY(cell->setProperty("Value", QVariant(7)));
    QCOMPARE(cell->property("Value"), QVariant(qlonglong(7)));
    QCOMPARE(shown(*cell), QString("··7"));
    QVERIFY(!cell->setProperty("hwnd", QVariant(1)));

    // By name the modes are their stored codes and the colours Windows colour values.
    QVERIFY(cell->setProperty("ZeroMode", QVariant(2)));
    QCOMPARE(cell->ZeroMode(), ZeroMode::MinusOneAsZero);
    QCOMPARE(cell->property("ZeroMode").toInt(), 2);
    QVERIFY(cell->setProperty("DegitStyle", QVariant(-4)));
    QCOMPARE(cell->DegitStyle(), DegitStyle(-4));
    QVERIFY(cell->setProperty("BackColor", QVariant(0x203040u)));
    QCOMPARE(cell->BackColor(), QColor(0x40, 0x30, 0x20));
    QCOMPARE(cell->property("BackColor").toUInt(), 0x203040u);
}

void TestKDegitEm::layoutRoundTrip_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("integer") << Value(120);
    QTest::newRow("fraction") << Value(1.5);
    QTest::newRow("text") << Value("0");
    QTest::newRow("unset") << Value::unset();
}

void TestKDegitEm::layoutRoundTrip()
{
    QFETCH(Value, value);
    auto cell = fareCell();
    cell->setBaseForeColor(QColor(0x03, 0x02, 0x01));
    cell->setDegitForeColor(QColor(0xff, 0x00, 0x00));
    cell->setZeroMode(ZeroMode(-3));
    cell->setFillZero(2);
    cell->setShift(1);
    cell->setDegitSize(2);
    cell->setDegitStyle(DegitStyle::FaceB);
    cell->setValue(value);
    cell->setUserSet(false);
    cell->setBackColor(QColor(0x30, 0x20, 0x10));
    PropertyBag saved;
    cell->saveLayout(saved);
    QCOMPARE(saved.names(),
             QStringList({"BaseForeColor", "DegitForeColor", "FillZero", "ZeroMode", "Shift", "Keta", "DegitSize",
                          "DegitStyle", "Value", "UserSet", "BackColor"}));

    K_DegitEm loaded;
    loaded.loadLayout(saved);
    PropertyBag again;
    loaded.saveLayout(again);
    QCOMPARE(again.names(), saved.names());
    for (const QString &name : saved.names())
        QCOMPARE(again.read(name), saved.read(name));
    QCOMPARE(loaded.Value(), value);
    QCOMPARE(loaded.Value().kind(), value.kind());
    QVERIFY(!loaded.isChanged("Keta"));
}

void TestKDegitEm::layoutOmitsDefaultsAndIgnoresCase()
{
    K_DegitEm fresh;
    PropertyBag empty;
    fresh.saveLayout(empty);
    QVERIFY(empty.isEmpty());

    auto cell = fareCell();
    PropertyBag ketaOnly;
    cell->saveLayout(ketaOnly);
    QCOMPARE(ketaOnly.names(), QStringList{"Keta"});

    // The board's layout: the digit count under "keta", other names in any case.
    PropertyBag board;
    board.write("keta", 3);
    board.write("ZEROMODE", 2);
    board.write("value", "12");
    K_DegitEm loaded;
    loaded.resize(51, 27);
    loaded.show();
    loaded.setShift(2);
    const QImage before = loaded.image();
    loaded.loadLayout(board);
    QCOMPARE(loaded.Keta(), qint16(3));
    QCOMPARE(loaded.ZeroMode(), ZeroMode::MinusOneAsZero);
    QCOMPARE(loaded.Value(), Value("12"));
    QCOMPARE(loaded.Shift(), qint16(0));
    QCOMPARE(loaded.BackColor(), K_DegitEm::kDefaultBackColor);
    QVERIFY(loaded.UserSet());
    QCOMPARE(loaded.image(), before); // loading does not draw
    loaded.setValue(12);
    QCOMPARE(shown(loaded), QString("·12"));
}

QTEST_MAIN(TestKDegitEm)
#include "tst_kdegitem.moc"
