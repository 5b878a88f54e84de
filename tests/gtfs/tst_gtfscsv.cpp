/*
 * Checks the CSV reader by flattening what it yields into a list of strings, so that one
 * comparison covers column lookup, line numbers, fields and the error. The table rows run at
 * several step sizes, and a long generated file drives the reader directly.
 */
#include "gtfs/csvreader.h"
#include "gtfs/feedsource.h"
#include "support/chunkedbytes.h"

#include <QTest>

#include <cstring>

namespace {

// The records as "line:field|field" texts, or the error.
QStringList readAll(const QByteArray &bytes, qint64 step)
{
    ChunkedBytes src(bytes, step);
    gtfs::CsvReader r(src, QStringLiteral("stops.txt"));
    QStringList out;
    // A failed start gives the error alone, with no header entry before it.
    if (!r.start())
        return {r.error()};
    QStringList header;
    for (const char *name : {"a", "b", "c"})
        header << QString::number(r.column(name));
    // The first entry holds column positions, not names: the header "c, b ,a" gives "2,1,0".
    out << header.join(u',');
    while (r.next()) {
        QStringList fields;
        for (int c = 0; c < 3; ++c)
            fields << r.text(c);
        out << QString::number(r.line()) + u':' + fields.join(u'|');
    }
    // Records read before the fault stay in the list, so a row can expect good records followed by
    // the error.
    if (r.failed())
        out << r.error();
    return out;
}

} // namespace

class TestGtfsCsv : public QObject
{
    Q_OBJECT
private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lf") << QByteArray("a,b,c\n1,2,3\n4,5,6\n") << QStringList{"0,1,2", "2:1|2|3", "3:4|5|6"};
        QTest::newRow("crlf, no last line end")
            << QByteArray("a,b,c\r\n1,2,3\r\n4,5,6") << QStringList{"0,1,2", "2:1|2|3", "3:4|5|6"};
        // The literal is split after the mark because "c" is a hex digit and would otherwise be
        // taken into the \xBF escape.
        QTest::newRow("bom and header blanks") << QByteArray("\xEF\xBB\xBF"
                                                             "c, b ,a\r\n1,2,3\r\n")
                                               << QStringList{"2,1,0", "2:1|2|3"};
        QTest::newRow("quoted comma, quote, line break")
            << QByteArray("a,b,c\n\"x,y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n7,8,9\n")
            << QStringList{"0,1,2", "2:x,y|say \"hi\"|two\r\nlines", "4:7|8|9"};
        QTest::newRow("empty fields and blank lines")
            << QByteArray("a,b,c\n\n,,\n\"\",x,\n\n") << QStringList{"0,1,2", "3:||", "4:|x|"};
        QTest::newRow("utf-8 text") << QByteArray("a,b,c\n岬駅前,みさき,1\n")
                                    << QStringList{"0,1,2", "2:岬駅前|みさき|1"};
        QTest::newRow("ragged line") << QByteArray("a,b,c\n1,2,3\n4,5\n")
                                     << QStringList{"0,1,2", "2:1|2|3",
                                                    "stops.txt line 3: 2 fields where the header has 3"};
        QTest::newRow("ragged after a quoted line break")
            << QByteArray("a,b,c\n\"1\n1\",2,3\n4,5,6,7\n")
            << QStringList{"0,1,2", "2:1\n1|2|3", "stops.txt line 4: 4 fields where the header has 3"};
        QTest::newRow("unclosed quote") << QByteArray("a,b,c\n1,\"2,3\n")
                                        << QStringList{"0,1,2", "stops.txt line 2: a quoted field is not closed"};
        QTest::newRow("text after a closing quote")
            << QByteArray("a,b,c\n1,\"2\"x,3\n")
            << QStringList{"0,1,2", "stops.txt line 2: text follows a closing quote"};
        QTest::newRow("empty file") << QByteArray()
                                    << QStringList{"stops.txt: the file is empty: it has no header line"};
    }
    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        // Whole, and a byte or three at a time across the chunk ends.
        for (qint64 step : {qint64(1) << 30, qint64(1), qint64(3)})
            QCOMPARE(readAll(bytes, step), expected);
    }

    void longFileAcrossChunks()
    {
        // More than the reader's chunk, with a quoted line break on the way.
        QByteArray bytes("a,b,c\n");
        for (int i = 0; i < 60000; ++i)
            bytes += QByteArray::number(i) + ",\"stop " + QByteArray::number(i) + (i == 40000 ? "\n" : "") + "\",x\n";
        // The text is 1237787 bytes, more than one step of 700001.
        ChunkedBytes src(bytes, 700001);
        gtfs::CsvReader r(src, QStringLiteral("stop_times.txt"));
        QVERIFY(r.start());
        int count = 0;
        int lastLine = 0;
        while (r.next()) {
            // The first field counts up from 0, so a lost, repeated or reordered record shows up
            // here.
            QCOMPARE(r.field(0), std::string_view(QByteArray::number(count).constData()));
            lastLine = r.line();
            ++count;
        }
        // next() returns false at a fault as well as at the end, so the loop ending proves nothing
        // by itself.
        QVERIFY2(!r.failed(), qPrintable(r.error()));
        QCOMPARE(count, 60000);
        QCOMPARE(lastLine, 60002);
        QCOMPARE(r.consumed(), qint64(bytes.size()));
    }
};

QTEST_GUILESS_MAIN(TestGtfsCsv)
#include "tst_gtfscsv.moc"
