/*
 * Checks the reading, encoding and editing of fare tables by building route files in memory and
 * comparing what comes back cell by cell. The helpers in the unnamed namespace make stops with
 * predictable numbers, encode them with encodeFareFile() and feed the bytes to a DataIo through a
 * buffer, so few tests touch the disk. SectionNo must be set before a load, because the load
 * checks it against the record count and derives CurrentRow from it. The load tests cover good,
 * refused and cut files, and the last ones cover paths that cannot be read and single cells
 * written through SetFareCell().
 */
#include "route/dataio.h"
#include "support/routemessages.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using route::DataIo;
using route::FareRecord;

namespace {

// Gives each column its own value, counting up from `base`, so a column read from the wrong place
// shows up in a comparison. With base 120, col(1) is 120 and col(150) is 269.
FareRecord stop(const QString &name, qint16 seiri, qint16 base)
{
    FareRecord r;
    r.Chimei = name;
    r.SeiriNum = seiri;
    for (int i = 0; i < route::DataColumns; ++i)
        r.Cols[size_t(i)] = qint16(base + i);
    return r;
}

// The array is created two bytes long because qToLittleEndian() writes straight into it. The low
// byte comes first whatever machine runs the test.
QByteArray le16(qint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A route file of `count` stops named 停留所1, 停留所2, …
QByteArray routeBytes(int count, qint16 base = 100)
{
    QList<FareRecord> stops;
    for (int i = 1; i <= count; ++i)
        stops << stop(QStringLiteral("停留所%1").arg(i), qint16(i), qint16(base + i));
    return route::encodeFareFile(stops);
}

// The data has to be set before the buffer is opened. The buffer lives only for this call, so a
// test must take what it needs from the result and from `io`.
route::FareLoad load(DataIo &io, const QByteArray &bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return io.LoadFareFile(buf);
}

} // namespace

class TestDataIo : public QObject
{
    Q_OBJECT
private slots:
    void filePath_data();
    void filePath();
    void recordLayout();
    void loadsRoute();
    void refusals_data();
    void refusals();
    void shortFile_data();
    void shortFile();
    void missingAndUnopenable();
    void setFareCell_data();
    void setFareCell();
};

// The route number becomes a file name without its leading zeros, but never an empty one: "00123"
// gives 123.hy3, while both "" and "00000" give 0.hy3. An empty folder adds no separator in front
// of the name.
void TestDataIo::filePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("routeNo");
    QTest::addColumn<QString>("path");
    QTest::newRow("leading zeros") << QString() << QStringLiteral("00123") << QStringLiteral("123.hy3");
    QTest::newRow("plain") << QString() << QStringLiteral("123") << QStringLiteral("123.hy3");
    QTest::newRow("empty entry") << QString() << QString() << QStringLiteral("0.hy3");
    QTest::newRow("all zeros") << QString() << QStringLiteral("00000") << QStringLiteral("0.hy3");
    QTest::newRow("folder gets a separator")
        << QStringLiteral("/data/fares") << QStringLiteral("12") << QStringLiteral("/data/fares/12.hy3");
    QTest::newRow("folder keeps its separator")
        << QStringLiteral("/data/fares/") << QStringLiteral("12") << QStringLiteral("/data/fares/12.hy3");
}

void TestDataIo::filePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, routeNo);
    QFETCH(QString, path);
    QCOMPARE(route::fareFilePath(folder, routeNo), path);
}

void TestDataIo::recordLayout()
{
    // An empty name: 00 00, then 302 bytes of numbers.
    const QByteArray empty = route::encodeFareFile({FareRecord{}});
    QCOMPARE(empty.size(), 2 + 304);
    // The length is passed explicitly because the bytes contain zeros; without it the array would
    // end after the first byte. The first two bytes are the count 1, the next two the name length
    // 0.
    QCOMPARE(empty.left(4), QByteArray("\x01\x00\x00\x00", 4));

    // Three full-width characters take six bytes.
    FareRecord r = stop(QStringLiteral("市役所"), -2, 7);
    const QByteArray bytes = route::encodeFareFile({r});
    QCOMPARE(bytes.size(), 2 + 304 + 6);
    // The name length counts bytes, not characters. The numbers therefore start at offset 2 + 2 +
    // 6 = 10: first SeiriNum, then the columns from offset 12 to the end of the record.
    QCOMPARE(bytes.mid(2, 8), QByteArray("\x06\x00\x8E\x73\x96\xF0\x8F\x8A", 8));
    QCOMPARE(bytes.mid(10, 2), le16(-2));
    QCOMPARE(bytes.mid(12, 2), le16(7));
    QCOMPARE(bytes.right(2), le16(7 + 149));

    // Reading the encoder's own output back must give an equal record, so the two directions
    // cannot drift apart unnoticed.
    const route::FareFileContents back = route::parseFareFile(bytes);
    QCOMPARE(back.count, qint16(1));
    QVERIFY(!back.truncated);
    QCOMPARE(back.records.first(), r);
}

void TestDataIo::loadsRoute()
{
    DataIo io;
    // The loaded route starts one row before its section: section 3 gives CurrentRow 2, and
    // section 1 further down gives 0.
    io.SectionNo = 3;
    const route::FareLoad loaded = load(io, routeBytes(20) + QByteArray("trailing bytes are never read"));
    QVERIFY(loaded);
    QVERIFY(loaded.message.isEmpty());
    QCOMPARE(io.RowCount, qint16(20));
    QCOMPARE(io.CurrentRow, qint16(2));
    QCOMPARE(io.row(20).Chimei, QStringLiteral("停留所20"));
    QCOMPARE(io.row(20).SeiriNum, qint16(20));
    QCOMPARE(io.row(20).col(1), qint16(120));
    QCOMPARE(io.row(20).col(150), qint16(120 + 149));
    QCOMPARE(io.row(21), FareRecord{});

    // A shorter route clears the rows the longer one left behind.
    io.SectionNo = 1;
    QVERIFY(load(io, routeBytes(2, 500)));
    QCOMPARE(io.RowCount, qint16(2));
    QCOMPARE(io.CurrentRow, qint16(0));
    QCOMPARE(io.row(1).col(1), qint16(501));
    QCOMPARE(io.row(3), FareRecord{});
}

// The section must be smaller than the record count, so section 2 of a two-stop route is already
// refused. Each row changes one thing against a loadable file, and the message tells which check
// answered.
void TestDataIo::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("no records") << le16(0) << 1 << support::msgEmptyRoute;
    QTest::newRow("no bytes at all") << QByteArray() << 1 << support::msgEmptyRoute;
    // One byte holds no count, whatever its value.
    QTest::newRow("one byte") << QByteArray("\x05", 1) << 1 << support::msgEmptyRoute;
    QTest::newRow("section on the last record") << routeBytes(2) << 2 << support::msgSection;
    QTest::newRow("section past the records") << routeBytes(2) << 300 << support::msgSection;
    // Only the two count bytes are replaced; the three records behind them stay whole. Section 1
    // is not below -5, so the section message is the one expected.
    QTest::newRow("negative count") << le16(-5) + routeBytes(3).mid(2) << 1 << support::msgSection;
    // The table has rows 1 to 301, so 302 records are one too many. Section 1 is valid for that
    // count, which leaves the size as the reason for the refusal.
    QTest::newRow("more than the table holds") << routeBytes(302) << 1 << support::msgOutOfRange;
}

void TestDataIo::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, section);
    QFETCH(QString, message);

    DataIo io;
    // Section 2 alone would put CurrentRow at 1. Moving it to 3 lets the test tell a row left
    // untouched from one that was set again by the refused load.
    io.SectionNo = 2;
    QVERIFY(load(io, routeBytes(5)));
    io.CurrentRow = 3; // the operator has stepped on
    const auto before = io.FareTable();

    io.SectionNo = qint16(section);
    const route::FareLoad refused = load(io, bytes);
    QVERIFY(!refused);
    QCOMPARE(refused.message, message);

    // The route loaded before stays in force.
    QVERIFY(io.FareTable() == before);
    QCOMPARE(io.RowCount, qint16(5));
    QCOMPARE(io.CurrentRow, qint16(3));
}

void TestDataIo::shortFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<int>("secondSeiri");
    QTest::addColumn<int>("secondCol1");
    // The first row keeps 2 + 311 bytes, then the second record's length, its 7 name bytes, its
    // number and a single byte of column 1. Half a value is not used: the column must read 0, not
    // the low byte of 102.
    const QByteArray full = routeBytes(3);
    const int recordBytes = 304 + 7; // 停留所N is seven bytes of code page 932
    // Cut inside the second record's columns: its name and number survive.
    QTest::newRow("cut in the columns") << full.left(2 + recordBytes + 2 + 7 + 2 + 1) << QStringLiteral("停留所2") << 2
                                        << 0;
    QTest::newRow("cut after the first record") << full.left(2 + recordBytes) << QString() << 0 << 0;
    // The name length claims more bytes than are left.
    QTest::newRow("name runs past the end")
        << full.left(2 + recordBytes) + QByteArray("\xFF\xFF\x41\x42", 4) << QString() << 0 << 0;
}

void TestDataIo::shortFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, secondName);
    QFETCH(int, secondSeiri);
    QFETCH(int, secondCol1);

    DataIo io;
    io.SectionNo = 1;
    const route::FareLoad loaded = load(io, bytes);
    QVERIFY(loaded);
    QVERIFY(loaded.message.isEmpty());
    // RowCount is the count written in the file, not the number of records that were complete. The
    // rows without data are blank records, which is why row 3 can still be read.
    QCOMPARE(io.RowCount, qint16(3));
    QCOMPARE(io.row(1).Chimei, QStringLiteral("停留所1"));
    QCOMPARE(io.row(1).col(150), qint16(101 + 149));
    QCOMPARE(io.row(2).Chimei, secondName);
    QCOMPARE(io.row(2).SeiriNum, qint16(secondSeiri));
    QCOMPARE(io.row(2).col(1), qint16(secondCol1));
    QCOMPARE(io.row(3), FareRecord{});
}

void TestDataIo::missingAndUnopenable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DataIo io;
    io.SectionNo = 1;

    QCOMPARE(io.LoadFareFile(dir.filePath(QStringLiteral("123.hy3"))).message, support::msgNoRoute);

    // A folder where the file should be: the description of a path that is no file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("7.hy3")));
    QCOMPARE(io.LoadFareFile(dir.filePath(QStringLiteral("7.hy3"))).message, support::msgNotAFile);

    // A FIFO is never opened: opening it would wait for a writer.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("8.hy3")));
    // mkfifo() returns 0 on success. Without this check a pipe that was never made would be tested
    // as a missing file.
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    QCOMPARE(io.LoadFareFile(dir.filePath(QStringLiteral("8.hy3"))).message, support::msgNotAFile);

    QFile file(dir.filePath(QStringLiteral("1.hy3")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(routeBytes(4));
    // Closing writes out what the file object still buffers, so the load that follows sees all
    // four records.
    file.close();
    const route::FareLoad loaded = io.LoadFareFile(file.fileName());
    QVERIFY(loaded);
    QVERIFY(loaded.message.isEmpty());
    QCOMPARE(io.RowCount, qint16(4));
}

// Column 1 is the name, 2 the ticket number, and 3 to 152 are the record's columns 1 to 150. Rows
// run from 1 to 301. The rows of this table sit on those limits and one step outside them.
void TestDataIo::setFareCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("name") << 1 << 1 << QVariant(QStringLiteral("駅前")) << true;
    QTest::newRow("ticket number") << 301 << 2 << QVariant(-1) << true;
    QTest::newRow("last column") << 5 << 152 << QVariant(32767) << true;
    QTest::newRow("row 0") << 0 << 3 << QVariant(1) << false;
    QTest::newRow("row 302") << 302 << 3 << QVariant(1) << false;
    QTest::newRow("column 0") << 1 << 0 << QVariant(1) << false;
    QTest::newRow("column 153") << 1 << 153 << QVariant(1) << false;
    // 32768 is one more than a 16-bit cell can hold. It has to be refused, not wrapped round to
    // -32768.
    QTest::newRow("beyond 16 bits") << 1 << 3 << QVariant(32768) << false;
    QTest::newRow("not a number") << 1 << 2 << QVariant(QStringLiteral("abc")) << false;
}

void TestDataIo::setFareCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, stored);

    DataIo io;
    const auto before = io.FareTable();
    QCOMPARE(io.SetFareCell(row, column, value), stored);
    if (!stored) {
        // A refused value must leave the whole table alone, not just the addressed cell, so a
        // write to a neighbouring cell is caught as well.
        QVERIFY(io.FareTable() == before);
        return;
    }
    const FareRecord &r = io.row(row);
    if (column == 1)
        QCOMPARE(r.Chimei, value.toString());
    else if (column == 2)
        QCOMPARE(int(r.SeiriNum), value.toInt());
    else
        QCOMPARE(int(r.col(column - 2)), value.toInt());

    io.ClearFareTable();
    QCOMPARE(io.row(row), FareRecord{});
}

QTEST_GUILESS_MAIN(TestDataIo)
#include "tst_dataio.moc"
