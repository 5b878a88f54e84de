/*
 * Checks how announcement tape files are read, written and named. A table of byte strings goes
 * through sound::readTapeFile from an in-memory device, and the line count, the records and the
 * presence of an error are compared row by row. Another test encodes records and parses them back,
 * a third joins folder and file name, and the last reads the example files from disk and compares
 * their bytes with their UTF-8 sources. Qt Test runs each _data slot before the slot of the same
 * name, which fetches the columns by name.
 */
#include "host/cp932.h"
#include "sound/tapefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

using sound::TapeRecord;

// A record list can be a test column only if Qt knows it as a metatype; the macro has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(QList<TapeRecord>)

namespace {

QByteArray sjis(const QString &s)
{
    return host::toCp932(s);
}

} // namespace

class TstTapeFile : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void roundTrip();
    void filePath_data();
    void filePath();
    void examples();
};

void TstTapeFile::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<TapeRecord>>("records");
    // False where an error text is expected; the records column then holds what was read before
    // the failure, which need not be empty.
    QTest::addColumn<bool>("ok");

    const QString next = QStringLiteral("次は市役所前です");
    QTest::newRow("code page 932 text") << sjis(next + ",1,2\r\n") << 1 << QList<TapeRecord>{{next, 1, 2}} << true;
    QTest::newRow("quoted text with a comma")
        << sjis(QStringLiteral("\"次は、市役所前です,お降りの方は\",0,3\r\n")) << 1
        << QList<TapeRecord>{{QStringLiteral("次は、市役所前です,お降りの方は"), 0, 3}} << true;
    QTest::newRow("last line without CR LF")
        << QByteArray("a,0,1\r\nb,1,0") << 2 << QList<TapeRecord>{{"a", 0, 1}, {"b", 1, 0}} << true;
    // Blanks at the ends of a field go, the one inside "a b" stays, and the empty last field reads
    // as 0 without an error.
    QTest::newRow("blanks around fields and an empty flag")
        << QByteArray("  a b ,  1 ,\r\n") << 1 << QList<TapeRecord>{{"a b", 1, 0}} << true;
    // The CR LF inside the quotes counts towards lineCount, so one record goes with two lines.
    QTest::newRow("a quoted line end makes two lines of one record")
        << QByteArray("\"a\r\nb\",1,1\r\n") << 2 << QList<TapeRecord>{{"a\r\nb", 1, 1}} << true;
    QTest::newRow("a blank last line counts as a line")
        << QByteArray("a,0,0\r\n\r\n") << 2 << QList<TapeRecord>{{"a", 0, 0}} << true;
    QTest::newRow("UTF-8 after its byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + next.toUtf8() + ",1,2\r\n\"a,b\",0,0" << 2
        << QList<TapeRecord>{{next, 1, 2}, {"a,b", 0, 0}} << true;
    // The expected text comes from the same converter, so this row fixes which decoding is chosen,
    // not which characters it gives.
    QTest::newRow("UTF-8 without a mark is read as code page 932")
        << QByteArray("\xE6\xAC\xA1,0,0\r\n") << 1 << QList<TapeRecord>{{host::fromCp932("\xE6\xAC\xA1"), 0, 0}}
        << true;
    QTest::newRow("negative flags") << QByteArray("a,-1,-32768\r\n") << 1 << QList<TapeRecord>{{"a", -1, -32768}}
                                    << true;

    QTest::newRow("empty file") << QByteArray() << 0 << QList<TapeRecord>{} << false;
    // Fields run on over line ends: after "a" and 1 the second flag is taken from "b", which is no
    // number, so not even the first record is complete.
    QTest::newRow("a missing field takes the next line's text")
        << QByteArray("a,1\r\nb,0,0\r\n") << 2 << QList<TapeRecord>{} << false;
    QTest::newRow("a missing field at the end")
        << QByteArray("a,0,0\r\nb,1\r\n") << 2 << QList<TapeRecord>{{"a", 0, 0}} << false;
    QTest::newRow("non-number flag") << QByteArray("a,0,0\r\nb,x,1\r\n") << 2 << QList<TapeRecord>{{"a", 0, 0}}
                                     << false;
    // The flags are signed 16-bit numbers, so 32767 is the highest that fits.
    QTest::newRow("flag beyond 16 bits") << QByteArray("a,40000,1\r\n") << 1 << QList<TapeRecord>{} << false;
    QTest::newRow("more records than lines")
        << QByteArray("a,0,0,b,1,1\r\n") << 1 << QList<TapeRecord>{{"a", 0, 0}} << false;
    QTest::newRow("no closing quote") << QByteArray("\"a,0,0\r\n") << 1 << QList<TapeRecord>{} << false;
    // With no CR LF the whole input is one line, and the third field between commas is "0", LF,
    // "b", which is no number.
    QTest::newRow("line ends of LF alone are not line ends")
        << QByteArray("a,0,0\nb,0,0\n") << 1 << QList<TapeRecord>{} << false;
}

void TstTapeFile::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(QList<TapeRecord>, records);
    QFETCH(bool, ok);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const sound::TapeFileContents got = sound::readTapeFile(buffer);
    QCOMPARE(got.lineCount, lines);
    QCOMPARE(got.error.isEmpty(), ok);
    // The sizes are compared before the loop: a failed QCOMPARE leaves the function, so the index
    // below stays inside got.records.
    QCOMPARE(got.records.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QCOMPARE(got.records[i].TapeText, records[i].TapeText);
        QCOMPARE(got.records[i].LinkFlag, records[i].LinkFlag);
        QCOMPARE(got.records[i].ChimeFlag, records[i].ChimeFlag);
    }
}

void TstTapeFile::roundTrip()
{
    // The second text holds a plain comma, which has to come back as part of the text and not as
    // the end of a field.
    const QList<TapeRecord> records{{QStringLiteral("次は、市役所前です。"), 1, 2},
                                    {QStringLiteral("お降りの方は、お近くのボタンを押してください,どうぞ"), 0, 0},
                                    {QStringLiteral("終点、駅前です。"), 0, 3}};
    const QByteArray bytes = sound::encodeTapeFile(records);
    QVERIFY(bytes.endsWith("\r\n"));
    const sound::TapeFileContents got = sound::parseTapeFile(bytes);
    QCOMPARE(got.error, QString());
    QCOMPARE(got.lineCount, 3);
    QCOMPARE(got.records, records);
}

void TstTapeFile::filePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/data/tape"
                            << "/data/tape/123tp.csv";
    QTest::newRow("folder with separator") << "/data/tape/"
                                           << "/data/tape/123tp.csv";
    // A backslash at the end counts as a separator too, so no slash is added after it.
    QTest::newRow("folder with backslash") << "C:\\tape\\"
                                           << "C:\\tape\\123tp.csv";
    // An empty folder gives the bare name; a separator in front would point at the root folder.
    QTest::newRow("empty folder") << ""
                                  << "123tp.csv";
}

void TstTapeFile::filePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(sound::tapeFilePath(folder, QStringLiteral("123")), path);
}

// The announcement files of the example routes read whole, one record a
// line, with the board stepped along by all but the non-stop notices.
void TstTapeFile::examples()
{
    const QDir dir(QStringLiteral(FAREBOARD_EXAMPLES));
    const QStringList files = dir.entryList({QStringLiteral("*tp.csv")});
    // The list comes sorted by name, and "12tp.csv" precedes "1tp.csv" because '2' sorts before
    // 't'. The exact comparison also keeps the loop from passing over an empty folder without
    // checking anything.
    QCOMPARE(files, (QStringList{"12tp.csv", "1tp.csv", "3tp.csv"}));
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const sound::TapeFileContents got = sound::readTapeFile(f);
        QCOMPARE(got.error, QString());
        // A quoted line end or a blank last line would make lineCount the larger of the two.
        QCOMPARE(got.records.size(), got.lineCount);
        QVERIFY(got.records.first().TapeText.startsWith(QStringLiteral("ご乗車ありがとうございます")));
        QCOMPARE(got.records.last().ChimeFlag, qint16(3));
        // Made from its readable source by rebuild.sh.
        QFile source(dir.filePath(QStringLiteral("announcements%1.csv").arg(name.chopped(6))));
        // The source's number is the file name without its last six characters: "12tp.csv" leaves
        // "12", hence announcements12.csv.
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll()).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Reading the records has moved the file position, so it goes back to the start for
        // readAll to return every byte.
        f.seek(0);
        QCOMPARE(f.readAll(), host::toCp932(text));
    }
}

QTEST_GUILESS_MAIN(TstTapeFile)
#include "tst_tapefile.moc"
