/*
 * Checks the texts offered by the settings options: list rows, number items, fixed dates, file
 * filters, and the blank gaps in captions. Each slot ending in _data fills a table, and Qt Test
 * runs the slot of the same name once per table row, fetching the columns by the names given
 * there. The tests share no state and need no GUI application.
 */
#include "settings/optiontexts.h"

#include <QTest>

using namespace settings;

class TestOptionTexts : public QObject
{
    Q_OBJECT
private slots:
    void seirikenModeRows_data();
    void seirikenModeRows();
    void numberItems();
    void fixedDate_data();
    void fixedDate();
    void pickerFilters();
    void blankRuns_data();
    void blankRuns();
};

// Each sampled text spans 24 places: 0 to 23 is 24 numbers, and a word or blank followed by 1 to
// 23, or by 2 to 24, is one place plus 23 numbers.
void TestOptionTexts::seirikenModeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 default") << 0 << QStringLiteral("1,2,3... 24 （既定の表示）");
    QTest::newRow("1 from zero") << 1 << QStringLiteral("0,1,2... 23");
    QTest::newRow("2 なし then 1") << 2 << QStringLiteral("「なし」、1,2... 23");
    QTest::newRow("5 無券 then 2") << 5 << QStringLiteral("「無券」、2,3... 24");
    QTest::newRow("8 券無し then 1") << 8 << QStringLiteral("「券無し」、1,2... 23");
    QTest::newRow("11 blank then 2") << 11 << QStringLiteral("(無地)、2,3... 24");
}

void TestOptionTexts::seirikenModeRows()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    const QStringList rows = settings::seirikenModeRows();
    // QCOMPARE leaves the test when it fails, so a list of another size never reaches the indexing
    // below.
    QCOMPARE(rows.size(), 12);
    QCOMPARE(rows[row], text);
    // Only the default row carries the note.
    QCOMPARE(rows.filter(QStringLiteral("既定")).size(), 1);
}

// Items count from 1 without padding, so index i holds i + 1: index 8 gives "9".
void TestOptionTexts::numberItems()
{
    const QStringList items = settings::numberItems(150);
    QCOMPARE(items.size(), 150);
    QCOMPARE(items.first(), QStringLiteral("1"));
    QCOMPARE(items[8], QStringLiteral("9"));
    QCOMPARE(items.last(), QStringLiteral("150"));
}

void TestOptionTexts::fixedDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded month and day") << 2009 << 3 << 5 << QStringLiteral("2009/03/05");
    QTest::newRow("two-digit month and day") << 2009 << 12 << 31 << QStringLiteral("2009/12/31");
    QTest::newRow("year as it is") << 987 << 1 << 22 << QStringLiteral("987/01/22");
}

void TestOptionTexts::fixedDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, text);
    host::SystemTime t;
    t.wYear = quint16(year);
    t.wMonth = quint16(month);
    t.wDay = quint16(day);
    // Weekday and hour are set to nonzero values so that a text which took them in would not
    // match.
    t.wDayOfWeek = 4;
    t.wHour = 23;
    QCOMPARE(formatFixedDate(t), text);
}

// Label and pattern alternate, each closed by a null, and one more null ends the list. QString
// compares its full length, so a lost final null fails the test.
void TestOptionTexts::pickerFilters()
{
    const QChar nul(0);
    QCOMPARE(soundFilter(),
             QStringLiteral("Waveサウンド(*.wav)") + nul + QStringLiteral("*.wav") + nul
                 + QStringLiteral("MP3サウンド(*.mp3)") + nul + QStringLiteral("*.mp3") + nul
                 + QStringLiteral("MIDIシーケンス(*.mid)") + nul + QStringLiteral("*.mid") + nul + nul);
    QCOMPARE(panelPictureFilter(),
             QStringLiteral("ビットマップ(*.bmp)") + nul + QStringLiteral("*.bmp") + nul
                 + QStringLiteral("GIF画像(*.gif)") + nul + QStringLiteral("*.gif") + nul
                 + QStringLiteral("JPEG画像(*.jpg)") + nul + QStringLiteral("*.jpg") + nul + nul);
}

// The expected list is flat: start, then length, for each run in order. In the first caption 15
// characters come before the gap, and 6 ideographic plus 2 plain spaces make one run of 8. A lone
// blank of either kind yields no run.
void TestOptionTexts::blankRuns_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("startsAndLengths");
    QTest::newRow("ideographic then plain")
        << QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。") << QList<int>{15, 8};
    QTest::newRow("two rooms") << QStringLiteral(
        "データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。")
                               << QList<int>{4, 10, 20, 8};
    QTest::newRow("single blanks are no room") << QStringLiteral("a b　c") << QList<int>{};
    QTest::newRow("room at the end") << QStringLiteral("列目  ") << QList<int>{2, 2};
}

void TestOptionTexts::blankRuns()
{
    QFETCH(QString, caption);
    QFETCH(QList<int>, startsAndLengths);
    QList<int> got;
    for (const BlankRun &r : settings::blankRuns(caption))
        got << int(r.start) << int(r.length);
    QCOMPARE(got, startsAndLengths);
}

QTEST_GUILESS_MAIN(TestOptionTexts)
#include "tst_optiontexts.moc"
