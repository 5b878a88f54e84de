// The editor's reading and writing of fare data files, and its rules for a
// cell: what nothing changed comes back byte for byte, a changed cell
// changes exactly its bytes, and what a cell cannot hold is refused.

#include "editor/cells.h"
#include "editor/farefile.h"
#include "route/farecsv.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace editor;

namespace {

QByteArray exampleBytes(const QString &name)
{
    QFile f(QStringLiteral(FAREBOARD_EXAMPLES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray le16(qint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<qint16>(v, b.data());
    return b;
}

// A record with the name bytes as given.
QByteArray record(const QByteArray &name, qint16 seiri, qint16 fill = 0)
{
    QByteArray out = le16(qint16(name.size())) + name + le16(seiri);
    for (int i = 0; i < route::DataColumns; ++i)
        out += le16(qint16(fill + i));
    return out;
}

} // namespace

class TstFareFile : public QObject
{
    Q_OBJECT

private slots:
    void unchangedComesBackByteForByte_data();
    void unchangedComesBackByteForByte();
    void changedCellChangesItsBytes_data();
    void changedCellChangesItsBytes();
    void changedNameChangesItsRecordOnly();
    void cutFileIsToldAndWrittenWhole();
    void saveRefusals();
    void checkCell_data();
    void checkCell();
    void tsv_data();
    void tsv();
    void fareStagesRebuildTheExample();
    void fareStagesRefuse();
    void doubledFare_data();
    void doubledFare();
};

void TstFareFile::unchangedComesBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("example route 1") << exampleBytes(QStringLiteral("1.hy3"));
    QTest::newRow("example route 12") << exampleBytes(QStringLiteral("12.hy3"));
    // 0x85 0x40 is no character of code page 932: read as U+FFFD, written as it was.
    QTest::newRow("name outside the code page") << le16(2) + record("\x85\x40\x82\xa0", 1) + record(QByteArray(), 2);
    QTest::newRow("bytes after the last record") << le16(2) + record("A", 1) + record("B", 2) + "trailing";
    QTest::newRow("more stops than the board holds") << [] {
        QByteArray b = le16(302);
        for (int i = 0; i < 302; ++i)
            b += record("S", qint16(i));
        return b;
    }();
}

void TstFareFile::unchangedComesBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const FareDocument doc = readFareDocument(bytes);
    QCOMPARE(writeFareDocument(doc.rows, doc.tail), bytes);
}

void TstFareFile::changedCellChangesItsBytes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::newRow("ticket number of stop 1") << 0 << int(TicketColumn) << 99;
    QTest::newRow("fare 1 of stop 2") << 1 << FirstDataColumn << 185;
    QTest::newRow("data column 150 of the last stop") << 22 << ColumnCount - 1 << -1;
    QTest::newRow("a fare in the high byte only") << 4 << FirstDataColumn + 2 << 170 + 256;
}

void TstFareFile::changedCellChangesItsBytes()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, value);
    const QByteArray before = exampleBytes(QStringLiteral("1.hy3"));
    FareDocument doc = readFareDocument(before);
    QCOMPARE(doc.rows.size(), 23);
    const qint16 old = qint16(cellValue(doc.rows[row], column).toInt());
    setCellValue(doc.rows[row], column, value);
    const QByteArray after = writeFareDocument(doc.rows, doc.tail);
    QCOMPARE(after.size(), before.size());

    // The field's offset, walking the records as the file lays them out.
    qsizetype offset = 2;
    for (int r = 0; r < row; ++r)
        offset += 2 + qFromLittleEndian<quint16>(before.constData() + offset) + 2 + 2 * route::DataColumns;
    offset += 2 + qFromLittleEndian<quint16>(before.constData() + offset) + 2 * (column - 1);
    QList<qsizetype> differing;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            differing << i;
    QList<qsizetype> expected;
    for (qsizetype i : {offset, offset + 1})
        if (le16(old)[i - offset] != le16(qint16(value))[i - offset])
            expected << i;
    QCOMPARE(differing, expected);
    QCOMPARE(qFromLittleEndian<qint16>(after.constData() + offset), qint16(value));
}

void TstFareFile::changedNameChangesItsRecordOnly()
{
    const QByteArray before = le16(3) + record("\x85\x40", 1) + record("B", 2) + record("\x85\x40", 3) + "tail";
    FareDocument doc = readFareDocument(before);
    setCellValue(doc.rows[1], NameColumn, QStringLiteral("中央"));
    // The other rows' names are untouched, bytes outside the code page and all.
    setCellValue(doc.rows[0], NameColumn, doc.rows[0].record.Chimei);
    const QByteArray expected =
        le16(3) + record("\x85\x40", 1) + record("\x92\x86\x89\x9b", 2) + record("\x85\x40", 3) + "tail";
    QCOMPARE(writeFareDocument(doc.rows, doc.tail), expected);
}

void TstFareFile::cutFileIsToldAndWrittenWhole()
{
    const QByteArray whole = le16(2) + record("AB", 1) + record("CD", 2, 7);
    const FareDocument doc = readFareDocument(whole.first(whole.size() - 10));
    QCOMPARE(doc.rows.size(), 2);
    QCOMPARE(doc.notices.size(), 1);
    QVERIFY(doc.notices.first().contains(QStringLiteral("途中で終わって")));
    const QByteArray written = writeFareDocument(doc.rows, doc.tail);
    QCOMPARE(written.size(), whole.size());
    QCOMPARE(written.first(whole.size() - 10), whole.first(whole.size() - 10));
    QCOMPARE(written.last(10), QByteArray(10, '\0'));
}

void TstFareFile::saveRefusals()
{
    QVERIFY(!saveRefusal(QList<EditorRow>(1)).isEmpty());
    QVERIFY(saveRefusal(QList<EditorRow>(2)).isEmpty());
    QVERIFY(saveRefusal(QList<EditorRow>(route::FareTableRows)).isEmpty());
    QVERIFY(saveRefusal(QList<EditorRow>(route::FareTableRows + 1)).contains(QStringLiteral("301")));
}

void TstFareFile::checkCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value"); // invalid when refused
    QTest::addColumn<QString>("reason"); // a part of the refusal
    const int fare = FirstDataColumn;
    QTest::newRow("name") << 0 << QStringLiteral("県立中央病院前") << QVariant(QStringLiteral("県立中央病院前"))
                          << QString();
    QTest::newRow("empty name") << 0 << QString() << QVariant(QString()) << QString();
    QTest::newRow("name outside the code page")
        << 0 << QStringLiteral("𠮷野家前") << QVariant() << QStringLiteral("U+20BB7");
    QTest::newRow("name with a look-alike") << 0 << QStringLiteral("¥町") << QVariant() << QStringLiteral("U+00A5");
    QTest::newRow("name too long") << 0 << QString(40000, QChar(u'あ')) << QVariant() << QStringLiteral("65535");
    QTest::newRow("fare") << fare << QStringLiteral("170") << QVariant(170) << QString();
    QTest::newRow("full-width digits") << fare << QStringLiteral("１７０") << QVariant(170) << QString();
    QTest::newRow("spaces around") << fare << QStringLiteral(" 12 ") << QVariant(12) << QString();
    QTest::newRow("empty is 0") << fare << QString() << QVariant(0) << QString();
    QTest::newRow("no fare -1") << fare << QStringLiteral("-1") << QVariant(-1) << QString();
    QTest::newRow("largest") << fare << QStringLiteral("32767") << QVariant(32767) << QString();
    QTest::newRow("smallest") << int(TicketColumn) << QStringLiteral("-32768") << QVariant(-32768) << QString();
    QTest::newRow("beyond 16 bits") << fare << QStringLiteral("32768") << QVariant() << QStringLiteral("範囲");
    QTest::newRow("below 16 bits") << int(TicketColumn) << QStringLiteral("-32769") << QVariant()
                                   << QStringLiteral("範囲");
    QTest::newRow("far beyond") << fare << QStringLiteral("99999999999999999999") << QVariant()
                                << QStringLiteral("数値");
    QTest::newRow("not a number") << fare << QStringLiteral("abc") << QVariant()
                                  << QStringLiteral("数値ではありません");
    QTest::newRow("a fraction") << fare << QStringLiteral("1.5") << QVariant() << QStringLiteral("数値ではありません");
}

void TstFareFile::checkCell()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    const CellCheck check = editor::checkCell(column, text);
    QCOMPARE(check.ok(), value.isValid());
    if (value.isValid())
        QCOMPARE(check.value, value);
    else
        QVERIFY2(check.refusal.contains(reason), qPrintable(check.refusal));
}

void TstFareFile::tsv_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("block");
    QTest::addColumn<bool>("writesBack");
    QTest::newRow("two rows") << QStringLiteral("駅前\t1\t0\n中央\t2\t170\n")
                              << QList<QStringList>{{"駅前", "1", "0"}, {"中央", "2", "170"}} << true;
    QTest::newRow("a spreadsheet's CR LF, no last line end")
        << QStringLiteral("a\t1\r\nb\t2") << QList<QStringList>{{"a", "1"}, {"b", "2"}} << false;
    QTest::newRow("empty fields") << QStringLiteral("\t\t\n") << QList<QStringList>{{"", "", ""}} << true;
    QTest::newRow("quoted tab, line break and quote") << QStringLiteral("\"a\tb\"\t\"c\nd\"\t\"say \"\"hi\"\"\"\n")
                                                      << QList<QStringList>{{"a\tb", "c\nd", "say \"hi\""}} << true;
    QTest::newRow("nothing") << QString() << QList<QStringList>{} << true;
}

void TstFareFile::tsv()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, block);
    QFETCH(bool, writesBack);
    QCOMPARE(fromTsv(text), block);
    QCOMPARE(fromTsv(toTsv(block)), block);
    if (writesBack)
        QCOMPARE(toTsv(block), text);
}

void TstFareFile::fareStagesRebuildTheExample()
{
    // Route 1 of the examples: 170 for one and two stops, then 20 more a stop.
    const FareDocument example = readFareDocument(exampleBytes(QStringLiteral("1.hy3")));
    FareDocument doc = example;
    const FareStages stages{{170, 170, 190}, 20};
    for (EditorRow &row : doc.rows)
        std::fill(row.record.Cols.begin(), row.record.Cols.begin() + 23, qint16(0));
    for (int c = 1; c <= 23; ++c) {
        QString refusal;
        QCOMPARE(fillFareStages(doc.rows, c, stages, &refusal), StageFill::Filled);
    }
    for (qsizetype r = 0; r < doc.rows.size(); ++r)
        QCOMPARE(doc.rows[r].record.Cols, example.rows[r].record.Cols);
}

void TstFareFile::fareStagesRefuse()
{
    FareDocument doc = readFareDocument(exampleBytes(QStringLiteral("1.hy3")));
    const QList<EditorRow> before = doc.rows;
    QString refusal;
    // No stop has ticket number 24 on a route of 23 stops.
    QCOMPARE(fillFareStages(doc.rows, 24, {{170}, 0}, &refusal), StageFill::NoBoardingStop);
    QVERIFY(refusal.contains(QStringLiteral("24")));
    QCOMPARE(fillFareStages(doc.rows, 1, {{30000}, 1000}, &refusal), StageFill::OutOfRange);
    // 30000, 31000, 32000, then 33000 at stop 5.
    QVERIFY2(refusal.contains(QStringLiteral("5行目")), qPrintable(refusal));
    QCOMPARE(doc.rows, before);
    QCOMPARE(parseFareList(QStringLiteral("170、１９０,210  230")), QList<int>({170, 190, 210, 230}));
    QVERIFY(!parseFareList(QStringLiteral("170 x")));
}

void TstFareFile::doubledFare_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("doubled"); // 99999 for refused
    QTest::newRow("fare") << 170 << 340;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("no fare -1 stays") << -1 << -1;
    QTest::newRow("largest that fits") << 16383 << 32766;
    QTest::newRow("beyond 16 bits") << 16384 << 99999;
    QTest::newRow("below 16 bits") << -16385 << 99999;
}

void TstFareFile::doubledFare()
{
    QFETCH(int, value);
    QFETCH(int, doubled);
    const std::optional<qint16> d = editor::doubledFare(qint16(value));
    QCOMPARE(d ? int(*d) : 99999, doubled);
}

QTEST_GUILESS_MAIN(TstFareFile)
#include "tst_farefile.moc"
