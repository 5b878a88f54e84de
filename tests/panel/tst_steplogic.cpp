/*
 * Checks the rules behind route entry and stepping as plain functions, with no panel or window.
 * Values go in and the returned value is compared: the digits keyed so far, the section number,
 * the cells to write for a stop, the next row and the sound to play. Slots ending in _data fill
 * the tables that Qt Test feeds row by row to the test of the same name. The tests share no state;
 * stop() builds a new record on each call.
 */
#include "panel/routeentry.h"
#include "panel/steplogic.h"

#include <QTest>

using namespace panel;

// Needed so that StopRules can be a column of a test table and be read back with QFETCH.
Q_DECLARE_METATYPE(panel::StopRules)

class TstStepLogic : public QObject
{
    Q_OBJECT

private slots:
    void keypad_data();
    void keypad();
    void section_data();
    void section();
    void listDigits();

    void cells_data();
    void cells();
    void lateNightOverflowWritesNothing();
    void tsugiwa();
    void steps();
    void stepSound_data();
    void stepSound();
};

void TstStepLogic::keypad_data()
{
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sixth route digit ignored") << QList<int>{1, 2, 3, 4, 5, 6} << RouteDigits << "12345";
    QTest::newRow("section keeps zeros") << QList<int>{0, 0, 7} << SectionDigits << "007";
    QTest::newRow("fourth section digit ignored") << QList<int>{9, 9, 9, 9} << SectionDigits << "999";
}

void TstStepLogic::keypad()
{
    QFETCH(QList<int>, digits);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QString readOut;
    // The digits go in one at a time, each call getting the read-out left by the last, as on the
    // keypad.
    for (int d : digits)
        readOut = keypadAppend(readOut, limit, d);
    QCOMPARE(readOut, shown);
}

void TstStepLogic::section_data()
{
    // The result stays within 1 to 300: empty and zero give 1, and 301 gives 300.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section");
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("zero") << "000" << 1;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("last row") << "300" << 300;
    QTest::newRow("one past") << "301" << 300;
    QTest::newRow("999") << "999" << 300;
}

void TstStepLogic::section()
{
    QFETCH(QString, text);
    QFETCH(int, section);
    QCOMPARE(int(sectionFromText(text)), section);
}

void TstStepLogic::listDigits()
{
    // -1 marks a list with nothing chosen. It adds no digit and leaves no gap, so 0, -1, 1, 2, -1
    // gives "012".
    QCOMPARE(joinListDigits({-1, -1, -1, -1, -1}), QString());
    QCOMPARE(joinListDigits({0, -1, 1, 2, -1}), QStringLiteral("012"));
}

// Columns hold 100 + i except for three: 210 is easy to tell from its neighbours, -1 is a value
// that late night must not double, and column 30 holds a small flag.
static route::FareRecord stop()
{
    route::FareRecord r;
    r.Chimei = QStringLiteral("市役所前");
    r.SeiriNum = 4;
    for (int i = 1; i <= route::DataColumns; ++i)
        r.Cols[size_t(i - 1)] = qint16(100 + i);
    r.Cols[0] = 210;
    r.Cols[1] = -1;
    r.Cols[29] = 2; // column 30: the sound flag
    return r;
}

// Expected: the value of each cell 0…24 after the writes (an invalid QVariant
// for an untouched cell).
void TstStepLogic::cells_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<StopRules>("rules");
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("fares from section 1")
        << 1 << StopRules{} << QVariantMap{{"1", 210}, {"2", -1}, {"24", 124}, {"0", {}}};
    QTest::newRow("section 5 leaves 1..4")
        << 5 << StopRules{} << QVariantMap{{"1", {}}, {"4", {}}, {"5", 105}, {"24", 124}};
    QTest::newRow("section past 24 writes no fare") << 25 << StopRules{} << QVariantMap{{"24", {}}};

    StopRules night;
    night.lateNight = true;
    QTest::newRow("late night doubles, keeps -1") << 1 << night << QVariantMap{{"1", 420}, {"2", -1}, {"3", 206}};

    // Each place counts from 0 while the cells count from 1 here, so place 0 is cell 1, 23 is cell
    // 24 and -1 is cell 0. Cell 1 shows the 4 of SeiriNum, not 420. Column index 29 is column 30,
    // whose 2 appears in cell 3 undoubled.
    StopRules info = night;
    info.seiriNum = {true, 0};
    info.rowNumber = {true, 23};
    info.routeNo = {true, -1};
    info.column = {true, 2};
    info.columnIndex = 29;
    QTest::newRow("information digits win and are not doubled")
        << 1 << info << QVariantMap{{"1", 4}, {"24", 7}, {"0", "00012"}, {"3", 2}, {"2", -1}};

    // The test passes row 7, which counted from zero shows as 6. Place 4 is cell 5.
    StopRules fromZero;
    fromZero.rowNumber = {true, 4};
    fromZero.rowFromZero = true;
    QTest::newRow("row counted from zero") << 1 << fromZero << QVariantMap{{"5", 6}};
}

void TstStepLogic::cells()
{
    QFETCH(int, section);
    QFETCH(StopRules, rules);
    QFETCH(QVariantMap, expected);

    const auto writes = stopCellWrites(stop(), 7, section, QStringLiteral("00012"), rules);
    QVERIFY(writes.has_value());
    QVariant cell[25];
    // Writes are applied in order, so where two go to one cell the later one stands. Cells without
    // a write stay invalid.
    for (const CellWrite &w : *writes) {
        QVERIFY(w.cell >= 0 && w.cell <= 24);
        cell[w.cell] = w.value;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(cell[it.key().toInt()], it.value());
}

// 16383 doubles to 32766 and fits, while 16384 would give 32768, one past the limit. A single such
// fare cancels all writes of the stop, so no half-written board can result.
void TstStepLogic::lateNightOverflowWritesNothing()
{
    auto rec = stop();
    rec.Cols[23] = 16384; // doubled it no longer fits 16 bits
    StopRules night;
    night.lateNight = true;
    QVERIFY(!stopCellWrites(rec, 1, 1, QString(), night).has_value());
    QCOMPARE(lateNightFare(16383), std::optional<qint16>(32766));
    QCOMPARE(lateNightFare(-16384), std::optional<qint16>(-32768));
    QVERIFY(!lateNightFare(-16385).has_value());
    // Below the section the big fare is not looked at.
    rec.Cols[23] = 100;
    // Column 4 lies below section 5, so its 20000 is never doubled and the writes are returned.
    rec.Cols[3] = 20000;
    QVERIFY(stopCellWrites(rec, 1, 5, QString(), night).has_value());
}

void TstStepLogic::tsugiwa()
{
    using controls::TsugiwaMode;
    // Row 1 gives None whatever mode is chosen; later rows take the chosen mode.
    QCOMPARE(tsugiwaModeForRow(1, TsugiwaMode::LargeHa), TsugiwaMode::None);
    QCOMPARE(tsugiwaModeForRow(2, TsugiwaMode::LargeHa), TsugiwaMode::LargeHa);
    QCOMPARE(tsugiwaModeForRow(2, TsugiwaMode::SmallHa), TsugiwaMode::SmallHa);
    QCOMPARE(tsugiwaModeForRow(5, TsugiwaMode::None), TsugiwaMode::None);
}

void TstStepLogic::steps()
{
    // Rows count from 0, so 19 is the last of 20. A step past either end gives no row at all, not
    // the same row again.
    QCOMPARE(steppedRow(0, 20, false), std::nullopt);
    QCOMPARE(steppedRow(19, 20, true), std::nullopt);
    QCOMPARE(steppedRow(4, 20, false), std::optional<int>(3));
    QCOMPARE(steppedRow(4, 20, true), std::optional<int>(5));
    QCOMPARE(steppedRow(0, 1, true), std::nullopt);
}

void TstStepLogic::stepSound_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("field"); // txtSelectSound(field), -1 for none
    // The fixed sound uses field 7. Otherwise flags 1 to 3 use fields 8 to 10, which is flag + 7,
    // and other flags are silent.
    QTest::newRow("always one sound") << true << 0 << 7;
    QTest::newRow("flag 1") << false << 1 << 8;
    QTest::newRow("flag 2") << false << 2 << 9;
    QTest::newRow("flag 3") << false << 3 << 10;
    QTest::newRow("flag 0 silent") << false << 0 << -1;
    QTest::newRow("flag 4 silent") << false << 4 << -1;
    QTest::newRow("flag -1 silent") << false << -1 << -1;
}

void TstStepLogic::stepSound()
{
    QFETCH(bool, always);
    QFETCH(int, flag);
    QFETCH(int, field);
    QCOMPARE(int(stepSoundField(always, qint16(flag))), field);
}

QTEST_GUILESS_MAIN(TstStepLogic)
#include "tst_steplogic.moc"
