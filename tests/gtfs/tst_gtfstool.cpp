/*
 * Runs the gtfs command-line program as a separate process and judges it as a script would, by
 * exit code, standard output, standard error and the files it leaves. Exit code 0 means done, 1
 * that the feed or the request was refused, and 2 that the command line was incomplete. The feeds
 * are the sample ones, packed or edited in a temporary folder where a test needs that. Output is
 * compared literally, so a change of wording in the program shows up here.
 */
#include "feedfixtures.h"
#include "route/dataio.h"
#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using feedfixtures::feedPath;

namespace {

using Run = support::ProcessResult;

Run gtfs(const QStringList &args)
{
    // GTFS_PATH is a string literal set by the build; QStringLiteral would not accept a variable.
    return support::runProgram(QStringLiteral(GTFS_PATH), args);
}

} // namespace

class TestGtfsTool : public QObject
{
    Q_OBJECT
private slots:
    void listsPatterns()
    {
        const Run r = gtfs({QStringLiteral("list"), feedPath(QStringLiteral("misaki"))});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // A header and four patterns. Patterns count from 1 here, so lines[n] is pattern n, while
        // gtfs::planImport counts them from 0.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0],
                 QStringLiteral("pattern\troute_id\troute_short_name\troute_long_name\tjp_parent_route_id\t"
                                "headsign\tstops\ttrips\ttrip"));
        // The fields follow the header: sixteen stops, six trips, then the id of the pattern's
        // first trip, which is enough to pick the pattern again with --trip.
        QCOMPARE(lines[1], QStringLiteral("1\t10\t10\t岬線\t10\t岬\t16\t6\t10_平日_01_out"));
        QCOMPARE(lines[4], QStringLiteral("4\t20\t20\t山手線\t20\t山手一丁目\t4\t1\t20_平日_90_out"));
    }

    void importsOneTrip()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath(QStringLiteral("misaki.zip"));
        QVERIFY(feedfixtures::zipFolder(feedPath(QStringLiteral("misaki")), zip));
        const QString out = tmp.filePath(QStringLiteral("out"));
        // A trip stands for its whole pattern. The summary therefore speaks of pattern 3 with its
        // three trips, but names the trip that was asked for. The output folder does not exist
        // yet, and the program makes it.
        const Run r = gtfs({QStringLiteral("import"), zip, QStringLiteral("--trip"), QStringLiteral("20_平日_08_out"),
                            QStringLiteral("--route"), QStringLiteral("20"), QStringLiteral("--out"), out});
        // A missing fare is reported in the summary and still ends with exit code 0.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("agency: みさき交通\n")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("pattern 3: 3 trips, trip 20_平日_08_out, bound for 森林公園\n")));
        // Six boarding stops out of seven make 6 × 7 / 2 = 21 pairs: 20 found and 1 missing.
        QVERIFY(
            r.out.contains(QStringLiteral("stops: 7 (6 boarding)\nticket numbers: 6\nfares: 20 found, 1 missing\n")));
        QVERIFY(r.out.contains(QStringLiteral("wrote: ") + QDir::toNativeSeparators(out + QStringLiteral("/20.hy3"))));
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{QStringLiteral("20.hy3"), QStringLiteral("20tp.csv")}));

        // The same route again is refused unless replaced.
        const QStringList again{QStringLiteral("import"),    zip,
                                QStringLiteral("--pattern"), QStringLiteral("4"),
                                QStringLiteral("--route"),   QStringLiteral("20"),
                                QStringLiteral("--out"),     out};
        // Picks another pattern for the same route number, so that a replaced file can be told
        // from the old one by its length.
        const Run refused = gtfs(again);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.contains(QStringLiteral("is there already (--force replaces it)")));
        QCOMPARE(gtfs(again + QStringList{QStringLiteral("--force")}).exitCode, 0);
        QFile f(out + QStringLiteral("/20.hy3"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Four stops instead of the seven written first: --force really put the short working in
        // place.
        QCOMPARE(route::parseFareFile(f.readAll()).count, qint16(4));
    }

    void refusals_data()
    {
        // An empty edit leaves the feed as it is, and a lone file name deletes that file. As
        // colons separate the parts, none of them may contain one.
        QTest::addColumn<QString>("edit"); // file:from:to applied to a copy of the flat feed
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        // A valid request, used in the rows where the refusal has to come from the feed.
        const QStringList trip1{QStringLiteral("--trip"), QStringLiteral("T1")};
        QTest::newRow("unknown trip") << QString() << QStringList{QStringLiteral("--trip"), QStringLiteral("T7")}
                                      << "gtfs: the trip T7 is not in trips.txt\n";
        QTest::newRow("unknown pattern") << QString() << QStringList{QStringLiteral("--pattern"), QStringLiteral("9")}
                                         << "gtfs: there is no pattern 9 (gtfs list shows them)\n";
        QTest::newRow("missing file") << "trips.txt" << trip1 << "gtfs: trips.txt is missing: a feed must have it\n";
        // The edit makes a field that opens with a quote, closes it after 六の and then goes on,
        // which CSV does not allow.
        QTest::newRow("broken line") << "stops.txt:F,六の橋,:F,\"六の\"橋," << trip1
                                     << "gtfs: stops.txt line 7: text follows a closing quote\n";
        QTest::newRow("name outside code page 932")
            << "stops.txt:六の橋:六の橋\xF0\x9F\x9A\x8F" << trip1
            << "gtfs: stops.txt line 7: the stop name \"六の橋🚏\" has a character that code page 932 cannot hold: "
               "🚏 (U+1F68F)\n";
        // Brings its own --route, so refusals() does not add the default one.
        QTest::newRow("bad route number") << QString()
                                          << QStringList{QStringLiteral("--trip"), QStringLiteral("T1"),
                                                         QStringLiteral("--route"), QStringLiteral("12a")}
                                          << "gtfs: the route number \"12a\" is not 1 to 5 digits\n";
    }
    void refusals()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        const QString feed = tmp.filePath(QStringLiteral("feed"));
        QVERIFY(feedfixtures::copyFeed(QStringLiteral("flat"), feed));
        const QStringList e = edit.split(u':');
        // Splitting an empty string still gives one part, an empty one. Without the second
        // condition, the rows with no edit would try to delete a file.
        if (e.size() == 1 && !edit.isEmpty())
            QVERIFY(QFile::remove(feed + u'/' + edit));
        else if (e.size() == 3)
            QVERIFY(feedfixtures::editFile(feed + u'/' + e[0], e[1].toUtf8(), e[2].toUtf8()));
        const QString out = tmp.filePath(QStringLiteral("out"));
        // Made beforehand so that the listing at the end looks into a real folder; a folder that
        // does not exist would also list as empty.
        QVERIFY(QDir().mkpath(out));
        QStringList all{QStringLiteral("import"), feed, QStringLiteral("--out"), out};
        // Rows that do not test the route number get a valid one, or the missing option would be
        // refused before the fault they are about.
        if (!args.contains(QStringLiteral("--route")))
            all << QStringLiteral("--route") << QStringLiteral("3");
        const Run r = gtfs(all + args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, error);
        // A refused import prints no summary, so output on this channel always belongs to a
        // finished import.
        QCOMPARE(r.out, QString());
        // Nothing, not even a part, is left behind.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void usage()
    {
        // Both calls lack required arguments. Code 2 sets this apart from a refused feed, which
        // gives 1.
        QCOMPARE(gtfs({}).exitCode, 2);
        QCOMPARE(gtfs({QStringLiteral("import"), feedPath(QStringLiteral("flat"))}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestGtfsTool)
#include "tst_gtfstool.moc"
