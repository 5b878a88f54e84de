/*
 * Runs the command-line tool at HY3_PATH as a separate process and checks its exit code, its error
 * text and what it writes. Its `build` command turns a CSV text into a binary route file, and
 * `dump` writes such a file back to standard output as CSV. Dumps are mostly read back with
 * farecsv::parse, so that the tests compare records and not their spelling. Each test works on
 * files in a temporary folder of its own, and the helpers below write, read and run for all of
 * them.
 */
#include "route/farecsv.h"
#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = support::ProcessResult;

// A run that does not start, crashes or times out has exit code -1, so a test that expects 1 for a
// refusal does not take a crash for one.
Run hy3(const QStringList &args)
{
    return support::runProgram(QStringLiteral(HY3_PATH), args);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed, and so flushed, when `f` goes out of scope; the tool started next sees all
// the bytes. A failed QVERIFY marks the test as failed but returns from this helper only, not from
// its caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The header row for that many fare columns, ended by a bare LF: header(2) ends in ",1,2\n".
// Callers that need CRLF change the ending themselves.
QByteArray header(int columns)
{
    QByteArray h = "停留所名,整理券番号";
    for (int i = 1; i <= columns; ++i)
        h += ',' + QByteArray::number(i);
    return h + "\n";
}

} // namespace

// Qt Test calls a slot named with _data first, then the slot of the same name once for each row it
// added.
class TestHy3 : public QObject
{
    Q_OBJECT
private slots:
    void examplesAreBuiltFromTheirSources_data();
    void examplesAreBuiltFromTheirSources();
    void roundTrip();
    void errors_data();
    void errors();
    void dumpTruncated();
    void dumpWarnsOfMissingRecords_data();
    void dumpWarnsOfMissingRecords();
    void lookalikesReplacedWhenAsked();
    void dumpNoData_data();
    void dumpNoData();
};

void TestHy3::examplesAreBuiltFromTheirSources_data()
{
    QTest::addColumn<QString>("route");
    const QDir examples(QStringLiteral(EXAMPLES_DIR));
    // Takes the route out of the file name: "route12.csv" loses its first 5 and last 4 characters
    // and leaves "12". A new example is picked up without a change here.
    for (const QString &csv : examples.entryList({QStringLiteral("route*.csv")}))
        QTest::newRow(qPrintable(csv)) << csv.mid(5).chopped(4);
}

void TestHy3::examplesAreBuiltFromTheirSources()
{
    QFETCH(QString, route);
    QTemporaryDir tmp;
    const QDir examples(QStringLiteral(EXAMPLES_DIR));
    const QString out = tmp.filePath(QStringLiteral("out.hy3"));
    const Run r = hy3({QStringLiteral("build"), examples.filePath(QStringLiteral("route%1.csv").arg(route)), out});
    QCOMPARE(r.exitCode, 0);
    // The committed file must be what its source builds (examples/rebuild.sh).
    QCOMPARE(readAll(out), readAll(examples.filePath(route + QStringLiteral(".hy3"))));
}

void TestHy3::roundTrip()
{
    QTemporaryDir tmp;
    // BOM, CRLF, a quoted name with a comma and a quote, columns that stop early.
    const QByteArray csv = "\xEF\xBB\xBF" + header(3).replace("\n", "\r\n") + "\"本町,\"\"二丁目\"\"\",1,170,-1,-1\r\n"
        + "市役所前,2,190,170\r\n" + "ｴｷﾏｴ,-32768,32767,,5\r\n";
    const QString src = tmp.filePath(QStringLiteral("r.csv"));
    const QString bin = tmp.filePath(QStringLiteral("r.hy3"));
    writeFile(src, csv);
    const Run built = hy3({QStringLiteral("build"), src, bin});
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);

    const Run dumped = hy3({QStringLiteral("dump"), bin});
    QCOMPARE(dumped.exitCode, 0);
    // A dump has all 150 fare columns however few the source had, ends its lines in CRLF and
    // starts with the header itself, with no byte order mark before it.
    QVERIFY(dumped.outBytes.startsWith(header(150).chopped(1) + "\r\n"));

    const farecsv::ParseResult back = farecsv::parse(dumped.outBytes);
    QCOMPARE(back.error, QString());
    QCOMPARE(back.records.size(), 3);
    QCOMPARE(back.records[0].Chimei, QStringLiteral("本町,\"二丁目\""));
    // -1 is a value of its own and must not come back as the 0 of a fare left out.
    QCOMPARE(back.records[0].col(2), qint16(-1));
    // The second row ends after two fares, so its third column reads 0. The empty field between
    // two commas in the third row reads 0 as well, without shifting the 5 that follows it.
    QCOMPARE(back.records[1].col(3), qint16(0));
    // -32768 and 32767 are the ends of the signed 16-bit range; both must pass through the binary
    // form unchanged.
    QCOMPARE(back.records[2].SeiriNum, qint16(-32768));
    QCOMPARE(back.records[2].col(1), qint16(32767));
    QCOMPARE(back.records[2].col(2), qint16(0));
    QCOMPARE(back.records[2].col(3), qint16(5));
    QCOMPARE(back.records, farecsv::parse(csv).records);

    // Building the dump again gives the same bytes.
    writeFile(src, dumped.outBytes);
    QCOMPARE(hy3({QStringLiteral("build"), src, bin}).exitCode, 0);
    // The two dumps are compared, not the binary files: after one pass through build and dump,
    // another pass must change nothing.
    QCOMPARE(hy3({QStringLiteral("dump"), bin}).outBytes, dumped.outBytes);
}

void TestHy3::errors_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code"); // of a look-alike, named too
    QByteArray many = header(1);
    for (int i = 1; i <= 302; ++i)
        many += "停留所" + QByteArray::number(i) + "," + QByteArray::number(i) + ",170\n";
    QTest::newRow("name outside code page 932") << header(1) + "駅前,1,0\nCafé😀,2,170\n"
                                                << QStringLiteral("line 3, column 1:") << QString();
    // 40000 is the fourth field and lies above 32767, the largest signed 16-bit number.
    QTest::newRow("number beyond 16 bits") << header(2) + "駅前,1,0,40000\n"
                                           << QStringLiteral("line 2, column 4:") << QString();
    QTest::newRow("not a number") << header(2) + "駅前,1,abc\n" << QStringLiteral("line 2, column 3:") << QString();
    QTest::newRow("more than 301 stops") << many << QStringLiteral("line 303: a route holds at most 301 stops")
                                         << QString();
    // header(1) names three columns, so the 5 in the fourth field has no column to belong to.
    QTest::newRow("fields beyond the header") << header(1) + "駅前,1,0,5\n"
                                              << QStringLiteral("line 2, column 4:") << QString();
    QTest::newRow("wrong header") << QByteArray("name,ticket,1\n") << QStringLiteral("line 1:") << QString();
    QTest::newRow("unclosed quote") << header(1) + "\"駅前,1,0\n" << QStringLiteral("line 2:") << QString();

    // Characters the converter would store as a look-alike, which the board
    // would then show: each is refused with its line and its code point.
    const struct
    {
        const char16_t *name;
        const char *code;
    } lookalikes[] = {{u"¥100", "U+00A5"},  {u"上‾", "U+203E"}, {u"本町〜駅", "U+301C"},
                      {u"東—西", "U+2014"}, {u"¢", "U+00A2"},   {u"£橋", "U+00A3"},
                      {u"¬", "U+00AC"},     {u"‖", "U+2016"},   {u"−1丁目", "U+2212"}};
    for (const auto &row : lookalikes)
        QTest::addRow("look-alike %s", row.code)
            << header(1) + "駅前,1,0\n" + QString::fromUtf16(row.name).toUtf8() + ",2,170\n"
            << QStringLiteral("line 3, column 1:") << QString::fromLatin1(row.code);
}

void TestHy3::errors()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    QFETCH(QString, code);
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("bad.csv"));
    const QString bin = tmp.filePath(QStringLiteral("bad.hy3"));
    writeFile(src, csv);
    const Run r = hy3({QStringLiteral("build"), src, bin});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // contains() holds for an empty text, so this check bears only on the look-alike rows, which
    // name a code point.
    QVERIFY2(r.err.contains(code), qPrintable(r.err));
    // A refused build must leave no output file behind, not even a partial one.
    QVERIFY(!QFile::exists(bin));
}

void TestHy3::dumpTruncated()
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("r.csv"));
    const QString bin = tmp.filePath(QStringLiteral("r.hy3"));
    writeFile(src, header(1) + "駅前,1,0\n本町,2,170\n");
    QCOMPARE(hy3({QStringLiteral("build"), src, bin}).exitCode, 0);
    QByteArray bytes = readAll(bin);
    // The cut falls within the last record. Its name and first fare are still there to be read, so
    // the dump keeps both rows and succeeds with a warning.
    writeFile(bin, bytes.left(bytes.size() - 100));

    const Run r = hy3({QStringLiteral("dump"), bin});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("warning")), qPrintable(r.err));
    const farecsv::ParseResult back = farecsv::parse(r.outBytes);
    QCOMPARE(back.records.size(), 2);
    QCOMPARE(back.records[1].Chimei, QStringLiteral("本町"));
    QCOMPARE(back.records[1].col(1), qint16(170));
    QCOMPARE(back.records[1].col(150), qint16(0));

    const Run missing = hy3({QStringLiteral("dump"), tmp.filePath(QStringLiteral("none.hy3"))});
    // A file that is not there is an error with exit code 1, unlike a file that is merely too
    // short.
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains(QStringLiteral("no such file")));
    QCOMPARE(hy3({QStringLiteral("build"), tmp.filePath(QStringLiteral("none.csv")), bin}).exitCode, 1);
}

void TestHy3::dumpWarnsOfMissingRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("warning"); // empty: none
    // The files are made by hand: a 16-bit record count, low byte first, then the records. The
    // lengths are given to QByteArray because without them it would stop at the first zero byte.
    QByteArray three;
    for (int r = 0; r < 3; ++r)
        three += QByteArray("\x00\x00\x01\x00", 4) + QByteArray(300, '\0');
    // The count promises 10 records and 3 follow, so 7 are missing. The dump is still expected to
    // have 10 rows.
    QTest::newRow("count 10 with 3 records")
        << QByteArray("\x0a\x00", 2) + three << 10 << "7 of 10 records are missing";
    // 0xa3 is 163, and the file ends right after the count.
    QTest::newRow("count 163 with no record") << QByteArray("\xa3\x00", 2) << 163 << "163 of 163 records are missing";
    QTest::newRow("count 3 with 3 records") << QByteArray("\x03\x00", 2) + three << 3 << "";
}

void TestHy3::dumpWarnsOfMissingRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(QString, warning);
    QTemporaryDir tmp;
    const QString bin = tmp.filePath(QStringLiteral("r.hy3"));
    writeFile(bin, bytes);
    const Run r = hy3({QStringLiteral("dump"), bin});
    QCOMPARE(r.exitCode, 0);
    // With nothing missing the error text must be empty altogether, not just free of warnings.
    if (warning.isEmpty())
        QCOMPARE(r.err, QString());
    else
        QVERIFY2(r.err.contains(QStringLiteral("warning")) && r.err.contains(warning), qPrintable(r.err));
    QCOMPARE(farecsv::parse(r.outBytes).records.size(), rows);
}

// With the option, the characters that errors() expects to be refused are written in their
// replaced form, and each replacement is reported with its place and both code points.
void TestHy3::lookalikesReplacedWhenAsked()
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("r.csv"));
    const QString bin = tmp.filePath(QStringLiteral("r.hy3"));
    writeFile(src, header(1) + QStringLiteral("¥100,1,0\n東—西,2,170\n").toUtf8());
    const Run r = hy3({QStringLiteral("build"), QStringLiteral("--replace-lookalikes"), src, bin});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("line 2, column 1: ¥ (U+00A5) written as \\ (U+005C)")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("line 3, column 1: — (U+2014) written as ― (U+2015)")), qPrintable(r.err));
    const farecsv::ParseResult back = farecsv::parse(hy3({QStringLiteral("dump"), bin}).outBytes);
    QCOMPARE(back.error, QString());
    QCOMPARE(back.records.size(), 2);
    QCOMPARE(back.records[0].Chimei, QStringLiteral("\\100"));
    QCOMPARE(back.records[1].Chimei, QStringLiteral("東―西"));

    // A character with no form at all is refused even so.
    writeFile(src, header(1) + QStringLiteral("Café,1,0\n").toUtf8());
    // The option only allows known replacements: é has none, so the build fails and names its code
    // point.
    const Run refused = hy3({QStringLiteral("build"), QStringLiteral("--replace-lookalikes"), src, bin});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("U+00E9")), qPrintable(refused.err));
}

// The board refuses these as a route with no data; the dump agrees.
void TestHy3::dumpNoData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    // The count takes two bytes, so a single byte cannot hold one.
    QTest::newRow("one byte") << QByteArray("\x05", 1);
    QTest::newRow("count 0") << QByteArray("\0\0", 2);
}

void TestHy3::dumpNoData()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir tmp;
    const QString bin = tmp.filePath(QStringLiteral("r.hy3"));
    writeFile(bin, bytes);
    const Run r = hy3({QStringLiteral("dump"), bin});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("no data")), qPrintable(r.err));
    // Standard output stays empty, without even the header row; the reason goes to the error text
    // alone.
    QCOMPARE(r.outBytes, QByteArray());
}

// Runs without a GUI application object, so these tests need no display.
QTEST_GUILESS_MAIN(TestHy3)
#include "tst_hy3.moc"
