/*
 * Loads the sample GTFS feeds, plans the import of one pattern and compares the result with values
 * worked out by hand. The path under test runs from gtfs::loadFeed through gtfs::planImport, which
 * takes the index of a pattern, to gtfs::writeImport, which puts a fare file and a tape file on
 * disk. The tests share no state: feeds are loaded afresh, and those that write or damage files
 * work in a temporary folder of their own. The functions ending in _data feed rows to the test of
 * the same name.
 */
#include "feedfixtures.h"
#include "gtfs/feed.h"
#include "gtfs/importplan.h"
#include "route/dataio.h"
#include "sound/tapefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using feedfixtures::feedPath;

namespace {

// For feeds that must load. An error ends the whole run through qFatal, as a check made with
// QVERIFY would return from this helper and not from the test. Tests that expect an error call
// gtfs::loadFeed themselves.
gtfs::Feed load(const QString &name)
{
    const gtfs::LoadResult r = gtfs::loadFeed(feedPath(name));
    if (!r.error.isEmpty())
        qFatal("%s", qPrintable(r.error));
    return r.feed;
}

// Finds a pattern through one of its trips, so that tests need not rely on the order of the
// patterns. The trip must be in the feed, because what findTrip returns is used as an index
// straight away.
int patternOf(const gtfs::Feed &feed, const QString &trip)
{
    return feed.trips[feed.findTrip(trip)].pattern;
}

// Cells 1 … n of a stop, as the board gets them.
QList<int> cells(const route::FareRecord &rec, int n)
{
    // Columns of a record count from 1 and the list from 0, so ticket t ends up at out[t - 1].
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out << rec.col(i);
    return out;
}

} // namespace

class TestGtfsImport : public QObject
{
    Q_OBJECT
private slots:
    // The same feed is read as a folder, as a ZIP with its files at the top and as a ZIP with them
    // inside a folder. Comparing the fare bytes of the plans covers stops, names and fares in one
    // go, without a comparison of feeds field by field.
    void zipAndFolderReadAlike()
    {
        QTemporaryDir tmp;
        const QString top = tmp.filePath(QStringLiteral("top.zip"));
        const QString nested = tmp.filePath(QStringLiteral("nested.zip"));
        QVERIFY(feedfixtures::zipFolder(feedPath(QStringLiteral("misaki")), top));
        QVERIFY(feedfixtures::zipFolder(feedPath(QStringLiteral("misaki")), nested, QStringLiteral("misaki_gtfs")));
        const gtfs::Feed folder = load(QStringLiteral("misaki"));
        // Pins the number of patterns first; with none, the loop below would compare nothing and
        // still pass.
        QCOMPARE(folder.patterns.size(), 4);
        for (const QString &zip : {top, nested}) {
            const gtfs::LoadResult z = gtfs::loadFeed(zip);
            QVERIFY2(z.error.isEmpty(), qPrintable(z.error));
            QCOMPARE(z.feed.patterns.size(), folder.patterns.size());
            for (int p = 0; p < folder.patterns.size(); ++p)
                QCOMPARE(gtfs::planImport(z.feed, p).fareBytes, gtfs::planImport(folder, p).fareBytes);
        }
    }

    void patterns()
    {
        const gtfs::Feed feed = load(QStringLiteral("misaki"));
        // Weekday and weekend trips of one stop sequence are one pattern.
        const gtfs::Pattern &out = feed.patterns[patternOf(feed, QStringLiteral("10_土日祝_05_out"))];
        // The lookup went through a weekend trip, yet the pattern also holds the weekday ones and
        // its first trip is a weekday trip.
        QCOMPARE(out.trips.size(), 6);
        QCOMPARE(feed.trips[out.trips.first()].id, QStringLiteral("10_平日_01_out"));
        QCOMPARE(out.stops.size(), 16);
        QCOMPARE(out.headsign, QStringLiteral("岬"));
        // The short working is a pattern of its own.
        const gtfs::Pattern &shortRun = feed.patterns[patternOf(feed, QStringLiteral("20_平日_90_out"))];
        // Four stops against the sixteen above: a run over part of a line must not be merged into
        // the longer pattern.
        QCOMPARE(shortRun.stops.size(), 4);
        QCOMPARE(shortRun.trips.size(), 1);
        QCOMPARE(feed.routes[shortRun.route].parentRouteId, QStringLiteral("20"));
    }

    void fares_data()
    {
        // The column stop is an index from 0 into the plan's records, the stop where passengers
        // get off. The list expected holds the cells from ticket 1 on, and ticket t is drawn at
        // stop t - 1. At stop 5 of T2, tickets 1 and 2 come from Z1 and cost 250, tickets 3 and 4
        // from Z2 cost 200, ticket 5 from within Z3 costs 150, and ticket 6 belongs to the stop
        // itself and stays 0.
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("trip");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QList<int>>("expected");
        // 一の橋 二の橋 | 三の橋 四の橋 | 五の橋 六の橋: zones Z1, Z2, Z3.
        QTest::newRow("flat fare of the route beats zone rules without a route")
            << "flat"
            << "T1" << 5 << QList<int>{220, 220, 220, 220, 220, 0};
        QTest::newRow("origin and destination rules without a route")
            << "flat"
            << "T2" << 5 << QList<int>{250, 250, 200, 200, 150, 0};
        // Tickets 1 and 2 ride through Z1 and Z2 and cost 210 by the zones passed. Ticket 3 stays
        // within Z2, where the zone rules give 150.
        QTest::newRow("contains_id: zones passed, else the zone rules")
            << "flat"
            << "T3" << 3 << QList<int>{210, 210, 150, 0, 0, 0};
        // From Z1 the ride passes all three zones and costs 260. Tickets 3 to 5 cost 200, 200 and
        // 150, the same as on T2, where the origin and destination rules apply.
        QTest::newRow("contains_id over three zones") << "flat"
                                                      << "T3" << 5 << QList<int>{260, 260, 200, 200, 150, 0};
        QTest::newRow("first stop: no ticket drawn yet") << "flat"
                                                         << "T2" << 0 << QList<int>{0, 0, 0, 0, 0, 0};
        // Zones on poles, or only on their stations.
        QTest::newRow("zone fares, stations") << "misaki"
                                              << "10_平日_01_out" << 3 << QList<int>{260, 230, 210, 0};
        // The first four of the fares at the last stop. Four digits must reach the record uncut;
        // the plan reports them in a warning, which stopsAndTickets checks.
        QTest::newRow("fare above 999 as it is") << "misaki"
                                                 << "10_平日_01_out" << 15 << QList<int>{1190, 1160, 1140, 1100};
        QTest::newRow("inbound") << "misaki"
                                 << "10_平日_01_in" << 2 << QList<int>{370, 280, 0, 0};
        // Cell 3 is 0 although ticket 3 was drawn three stops earlier, at stop 2. The same gap
        // appears as the pair {2, 5} in missingFareListed.
        QTest::newRow("missing fare is blank") << "misaki"
                                               << "20_平日_07_out" << 5 << QList<int>{350, 320, 0, 240, 210};
        // Three stops share a ticket here, so stop 7 lies in the third stage and ticket 3 already
        // shows a fare, 160, while ticket 4 is still 0.
        QTest::newRow("tickets by fare stage") << "stages"
                                               << "TL" << 7 << QList<int>{240, 200, 160, 0};
    }
    void fares()
    {
        QFETCH(QString, feed);
        QFETCH(QString, trip);
        QFETCH(int, stop);
        QFETCH(QList<int>, expected);
        const gtfs::Feed f = load(feed);
        const gtfs::ImportPlan plan = gtfs::planImport(f, patternOf(f, trip));
        QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
        // As many cells are read as the row lists, so a trailing 0 in a row checks that a cell is
        // blank, while a shorter row leaves the later cells unchecked.
        QCOMPARE(cells(plan.records[stop], int(expected.size())), expected);
    }

    void stopsAndTickets()
    {
        const gtfs::Feed f = load(QStringLiteral("misaki"));
        const gtfs::ImportPlan plan = gtfs::planImport(f, patternOf(f, QStringLiteral("10_平日_01_out")));
        // Poles take their station's name; the last stop draws no ticket.
        QCOMPARE(plan.records.first().Chimei, QStringLiteral("岬駅前"));
        QCOMPARE(plan.records[5].Chimei, QStringLiteral("ふれあい広場, 市民プール前"));
        // Without fare stages the ticket number is the index plus one: the stop at index 5 gives
        // out ticket 6.
        QCOMPARE(plan.records[5].SeiriNum, qint16(6));
        QCOMPARE(plan.records.last().SeiriNum, qint16(0));
        QCOMPARE(plan.boardingStops, 15);
        QCOMPARE(plan.ticketNumbers, 15);
        // Sixteen stops make 1 + 2 + … + 15 = 120 pairs of boarding and alighting stops, so a fare
        // was found for each of them.
        QCOMPARE(plan.faresFound, 120);
        QVERIFY(plan.missing.isEmpty());
        QCOMPARE(plan.agencyName, QStringLiteral("みさき交通"));
        // High fares are a warning and not an error: the plan stays usable and keeps the amounts.
        QCOMPARE(plan.warnings.size(), 1);
        QVERIFY2(plan.warnings.first().startsWith(QStringLiteral("10 fares are above 999 (the highest 1190")),
                 qPrintable(plan.warnings.first()));
    }

    void missingFareListed()
    {
        const gtfs::Feed f = load(QStringLiteral("misaki"));
        const gtfs::ImportPlan plan = gtfs::planImport(f, patternOf(f, QStringLiteral("20_平日_07_out")));
        // Both numbers are stop indexes from 0, first boarding, then alighting. The summary names
        // the same two stops.
        QCOMPARE(plan.missing, (QList<gtfs::StopPair>{{2, 5}}));
        QVERIFY(gtfs::importSummary(f, plan).contains(QStringLiteral("missing fare: 図書館前 → 山手団地\n")));
        // Seven stops make 6 × 7 / 2 = 21 pairs, and 20 + 1 accounts for them all; a pair without
        // a fare is counted and does not stop the plan.
        QVERIFY(gtfs::importSummary(f, plan).contains(QStringLiteral("fares: 20 found, 1 missing\n")));
    }

    void fareStages()
    {
        const gtfs::Feed f = load(QStringLiteral("stages"));
        const gtfs::ImportPlan merged = gtfs::planImport(f, patternOf(f, QStringLiteral("TL")));
        QVERIFY(merged.mergedByStage);
        // The 30 stops have 29 boarding stops, too many for a ticket each within the 24 cells that
        // the TM trip below fills. Three stops to a ticket bring them down to 10.
        QCOMPARE(merged.ticketNumbers, 10);
        QList<int> seiri;
        for (const route::FareRecord &r : merged.records)
            seiri << r.SeiriNum;
        QCOMPARE(seiri, (QList<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5,  5,  5,
                                    6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 0}));
        // Within its stage a ticket shows the fare from the stage's first stop.
        QCOMPARE(cells(merged.records[2], 2), (QList<int>{160, 0}));
        QVERIFY(merged.warnings.isEmpty());

        const gtfs::ImportPlan tooMany = gtfs::planImport(f, patternOf(f, QStringLiteral("TM")));
        // This trip keeps a ticket for each boarding stop, 26 in all, so it runs past the last
        // cell.
        QCOMPARE(tooMany.ticketNumbers, 26);
        QCOMPARE(tooMany.records[25].SeiriNum, qint16(26));
        // Ticket 24 is drawn at index 23, three stops before index 26, hence 150 + 10 * 3 = 180.
        QCOMPARE(tooMany.records[26].col(24), qint16(150 + 10 * 3));
        // Ticket 25 was drawn at index 24 and would be due a fare here, but its cell reads 0. The
        // warning checked below tells the user which tickets are affected.
        QCOMPARE(tooMany.records[26].col(25), qint16(0));
        QCOMPARE(tooMany.warnings.size(), 1);
        QVERIFY(tooMany.warnings.first().contains(QStringLiteral("tickets 25 to 26")));
    }

    void announcements()
    {
        const gtfs::Feed f = load(QStringLiteral("misaki"));
        const gtfs::ImportPlan plan = gtfs::planImport(f, patternOf(f, QStringLiteral("10_平日_01_in")));
        // The bytes go back through the tape parser, so the test covers the format as well as the
        // wording.
        const sound::TapeFileContents tape = sound::parseTapeFile(plan.tapeBytes);
        QVERIFY2(tape.error.isEmpty(), qPrintable(tape.error));
        // One greeting and fifteen announcements of a next stop make 16 for the 16 stops: record 0
        // speaks at the first stop, and record i names stop i.
        QCOMPARE(tape.lineCount, 16);
        QCOMPARE(tape.records.size(), 16);
        QCOMPARE(tape.records.first(),
                 (sound::TapeRecord{
                     QStringLiteral("ご乗車ありがとうございます。このバスは、岬駅前行きです。整理券をお取りください。"),
                     0, 1}));
        QCOMPARE(tape.records[1], (sound::TapeRecord{QStringLiteral("次は、岬の宿前です。"), 1, 2}));
        // A comma in the name survives the file's quoting.
        QCOMPARE(tape.records[10].TapeText, QStringLiteral("次は、ふれあい広場, 市民プール前です。"));
        QVERIFY(plan.tapeBytes.endsWith("\r\n"));

        const gtfs::Feed flat = load(QStringLiteral("flat"));
        const gtfs::ImportPlan bound = gtfs::planImport(flat, patternOf(flat, QStringLiteral("T3")));
        QVERIFY(bound.announcements.first().contains(QStringLiteral("六の橋行きです。")));
    }

    void writesBothFilesWhole()
    {
        QTemporaryDir tmp;
        const gtfs::Feed f = load(QStringLiteral("misaki"));
        const gtfs::ImportPlan plan = gtfs::planImport(f, 0);
        const QString fares = tmp.filePath(QStringLiteral("fares"));
        const QString tapes = tmp.filePath(QStringLiteral("tapes"));
        // The last argument says whether an existing route may be replaced. Leading zeros are
        // dropped from the number, so 00012 and the 12 used further down mean the same files.
        const gtfs::WrittenFiles w = gtfs::writeImport(plan, fares, tapes, QStringLiteral("00012"), false);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        // Neither folder was made beforehand; writing creates them.
        QCOMPARE(w.farePath, fares + QStringLiteral("/12.hy3"));
        QCOMPARE(w.tapePath, tapes + QStringLiteral("/12tp.csv"));

        // The board's own reader takes the file.
        route::DataIo io;
        io.SectionNo = 1;
        QVERIFY(io.LoadFareFile(w.farePath));
        QCOMPARE(io.RowCount, qint16(16));
        for (int r = 1; r <= 16; ++r)
            QCOMPARE(io.row(r), plan.records[r - 1]);
        QFile tape(w.tapePath);
        QVERIFY(tape.open(QIODevice::ReadOnly));
        QCOMPARE(sound::readTapeFile(tape).records.size(), 16);

        // An existing route is kept unless it is to be replaced.
        const gtfs::ImportPlan other = gtfs::planImport(f, 1);
        // The other plan begins at another stop, 岬 instead of 岬駅前, so the name in row 1 tells
        // which of the two is on disk.
        const gtfs::WrittenFiles again = gtfs::writeImport(other, fares, tapes, QStringLiteral("12"), false);
        QVERIFY(again.alreadyThere);
        // Reading the file again shows that the refused call left the first import as it was,
        // beyond merely reporting the clash.
        QVERIFY(io.LoadFareFile(w.farePath));
        QCOMPARE(io.row(1).Chimei, QStringLiteral("岬駅前"));
        QVERIFY(gtfs::writeImport(other, fares, tapes, QStringLiteral("12"), true).error.isEmpty());
        QVERIFY(io.LoadFareFile(w.farePath));
        QCOMPARE(io.row(1).Chimei, QStringLiteral("岬"));
        // One file after two writes: replacing leaves no temporary or backup file in the folder.
        QCOMPARE(QDir(fares).entryList(QDir::Files), QStringList{QStringLiteral("12.hy3")});

        // Only 12 is taken, so the search starts at the bottom and offers 1, not 13. Once 1 is
        // written, the next gap is 2.
        QCOMPARE(gtfs::firstFreeRouteNumber(fares), QStringLiteral("1"));
        QVERIFY(gtfs::writeImport(plan, fares, tapes, QStringLiteral("1"), false).error.isEmpty());
        QCOMPARE(gtfs::firstFreeRouteNumber(fares), QStringLiteral("2"));
        // Six digits are one too many; a route number has at most five.
        QVERIFY(!gtfs::writeImport(plan, fares, tapes, QStringLiteral("123456"), false).error.isEmpty());
    }

    void brokenFeeds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("error");
        QTest::newRow("no stop_times.txt")
            << "stop_times.txt" << QByteArray() << QByteArray() << "stop_times.txt is missing: a feed must have it";
        QTest::newRow("ragged line") << "stop_times.txt" << QByteArray("T2,10:03:00,10:03:00,D,4\n")
                                     << QByteArray("T2,10:03:00,D,4\n")
                                     << "stop_times.txt line 11: 4 fields where the header has 5";
        QTest::newRow("unknown stop") << "stop_times.txt" << QByteArray(",D,4\n") << QByteArray(",X,4\n")
                                      << "stop_times.txt line 5: the stop_id X is not in stops.txt";
        QTest::newRow("unknown trip in stop times")
            << "stop_times.txt" << QByteArray("T3,10:05") << QByteArray("T9,10:05")
            << "stop_times.txt line 19: the trip_id T9 is not in trips.txt";
        QTest::newRow("sequence twice") << "stop_times.txt" << QByteArray(",B,2\n") << QByteArray(",B,1\n")
                                        << "stop_times.txt line 3: the stop_sequence 1 of trip T1 is there twice";
        QTest::newRow("price not a number") << "fare_attributes.txt" << QByteArray("220") << QByteArray("2x0")
                                            << "fare_attributes.txt line 2: the price \"2x0\" is not a number";
        QTest::newRow("fare rule of no fare")
            << "fare_rules.txt" << QByteArray("FLAT,R1") << QByteArray("FLUT,R1")
            << "fare_rules.txt line 2: the fare_id FLUT is not in fare_attributes.txt";
        QTest::newRow("no stop_name column") << "stops.txt" << QByteArray("stop_name") << QByteArray("name")
                                             << "stops.txt: the column stop_name is missing";
    }
    void brokenFeeds()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        QVERIFY(feedfixtures::copyFeed(QStringLiteral("flat"), tmp.path()));
        if (from.isEmpty())
            QVERIFY(QFile::remove(tmp.filePath(file)));
        else
            QVERIFY(feedfixtures::editFile(tmp.filePath(file), from, to));
        // The whole text is compared, not a part of it, so the wording of these errors is fixed
        // here. The ZIP made from the same folder must give the identical message.
        QCOMPARE(gtfs::loadFeed(tmp.path()).error, error);
        const QString zip = tmp.filePath(QStringLiteral("feed.zip"));
        QVERIFY(feedfixtures::zipFolder(tmp.path(), zip));
        QCOMPARE(gtfs::loadFeed(zip).error, error);
    }

    // What counts is the content, not the file name: plain CSV text called feed.zip is refused. A
    // path that does not exist gets a different message.
    void notAFeed()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("feed.zip"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("route_id,route_short_name\n");
        // Closing writes out the buffered text before the loader opens the file by its path.
        f.close();
        QCOMPARE(gtfs::loadFeed(path).error, path + QStringLiteral(": not a feed: neither a ZIP file nor a folder"));
        QVERIFY(gtfs::loadFeed(tmp.filePath(QStringLiteral("none")))
                    .error.endsWith(QStringLiteral("no such file or folder")));
    }

    void namesCodePage932_data()
    {
        // The column result holds the converted name when look-alikes are replaced, and the error
        // text when they are not.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("result");
        QTest::newRow("not in the code page") << QByteArray("𠮷野家前") << false
                                              << "stops.txt line 3: the stop name \"𠮷野家前\" has a character that "
                                                 "code page 932 cannot hold: 𠮷 (U+20BB7)";
        QTest::newRow("look-alike refused")
            << QByteArray("一〜二") << false
            << "stops.txt line 3: the stop name \"一〜二\" has 〜 (U+301C), which code "
               "page 932 holds only as ～; import with --replace-lookalikes to write that";
        // U+301C turns into U+FF5E, the character that code page 932 gives back for its wave dash.
        // The two look alike but compare as different, so the test sees the change.
        QTest::newRow("look-alike replaced") << QByteArray("一〜二") << true << "一～二";
    }
    void namesCodePage932()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, replace);
        QFETCH(QString, result);
        QTemporaryDir tmp;
        QVERIFY(feedfixtures::copyFeed(QStringLiteral("flat"), tmp.path()));
        QVERIFY(feedfixtures::editFile(tmp.filePath(QStringLiteral("stops.txt")), "二の橋", name));
        const gtfs::LoadResult loaded = gtfs::loadFeed(tmp.path());
        // Such a name is no fault of the feed: loading succeeds, and the refusal comes from
        // planning, where the options are known.
        QVERIFY(loaded.error.isEmpty());
        gtfs::ImportOptions options;
        options.replaceLookalikes = replace;
        const gtfs::ImportPlan plan = gtfs::planImport(loaded.feed, 0, options);
        QCOMPARE(replace ? plan.records[1].Chimei : plan.error, result);
    }

    void progressAndCancel()
    {
        QList<qint64> seen;
        qint64 total = 0;
        // The callback gets the work done and the total, and its return value decides whether
        // loading goes on. The values may repeat but must not fall, and the last one must reach
        // the total, so that a progress bar ends full.
        const gtfs::LoadResult done = gtfs::loadFeed(feedPath(QStringLiteral("misaki")), [&](qint64 d, qint64 t) {
            seen << d;
            total = t;
            return true;
        });
        QVERIFY(done.error.isEmpty());
        QVERIFY(!seen.isEmpty());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(total > 0);
        QCOMPARE(seen.last(), total);

        const gtfs::LoadResult cancelled =
            gtfs::loadFeed(feedPath(QStringLiteral("misaki")), [](qint64, qint64) { return false; });
        QVERIFY(cancelled.cancelled);
        // A cancelled load hands over no patterns, so half a feed cannot be taken for a whole one.
        QVERIFY(cancelled.feed.patterns.isEmpty());
    }
};

// No widgets are used, so a QCoreApplication will do. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestGtfsImport)
#include "tst_gtfsimport.moc"
