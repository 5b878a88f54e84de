// gtfs: lists the trip patterns of a GTFS-JP feed and imports one as a route
// of the board.
//   gtfs list FEED
//   gtfs import FEED (--trip TRIP_ID | --pattern ID) --route N --out DIR
//               [--force] [--replace-lookalikes]

#include "gtfs/feed.h"
#include "gtfs/importplan.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Turns the first argument into one of two commands, list or import, each of which loads the feed,
// does its work and returns the exit status: 0 for success, 1 for a failure reported through fail,
// 2 for a command line that usage rejects. The commands are tied together by the order of
// feed.patterns: list prints positions counted from 1 and import turns such a number back into an
// index, so a pattern ID holds only while the feed yields the same order. Results go to stdout and
// errors to stderr.
int fail(const QString &message)
{
    std::fprintf(stderr, "gtfs: %s\n", qPrintable(message));
    return 1;
}

// Writes UTF-8 whatever the locale, whereas the messages in fail go through qPrintable and so use
// the local encoding.
void print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: gtfs list FEED\n"
                 "       gtfs import FEED (--trip TRIP_ID | --pattern ID) --route N --out DIR\n"
                 "                   [--force] [--replace-lookalikes]\n"
                 "FEED is a GTFS-JP .zip or a folder of its files.\n");
    return 2;
}

int list(const QString &feedPath)
{
    const gtfs::LoadResult loaded = gtfs::loadFeed(feedPath);
    if (!loaded.error.isEmpty())
        return fail(loaded.error);
    // A reference into loaded, not a copy, so loaded must live as long as feed is used.
    const gtfs::Feed &feed = loaded.feed;
    QString out = QStringLiteral(
        "pattern\troute_id\troute_short_name\troute_long_name\tjp_parent_route_id\theadsign\tstops\ttrips\ttrip\n");
    for (qsizetype i = 0; i < feed.patterns.size(); ++i) {
        const gtfs::Pattern &p = feed.patterns[i];
        const gtfs::Route &r = feed.routes[p.route];
        // The nine fields must stay in the order of the header line above. p.trips holds indexes
        // into feed.trips, and first() requires the pattern to have at least one trip.
        out += QStringList{QString::number(i + 1),
                           r.id,
                           r.shortName,
                           r.longName,
                           r.parentRouteId,
                           p.headsign,
                           QString::number(p.stops.size()),
                           QString::number(p.trips.size()),
                           feed.trips[p.trips.first()].id}
                   .join(u'\t')
            + u'\n';
    }
    print(out);
    // stdout is buffered, so a full disk may show up only at the flush; doing it here still lets
    // the exit status report it.
    return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the output"));
}

int import(const QStringList &args)
{
    QString feedPath, tripId, patternId, routeNo, outDir;
    bool force = false;
    gtfs::ImportOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option that needs a value but comes last matches none of the value branches and ends
        // in usage(), as does a second feed path. A repeated option overwrites the earlier value.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--trip") && hasValue)
            tripId = args[++i];
        else if (a == QLatin1String("--pattern") && hasValue)
            patternId = args[++i];
        else if (a == QLatin1String("--route") && hasValue)
            routeNo = args[++i];
        else if (a == QLatin1String("--out") && hasValue)
            outDir = args[++i];
        else if (a == QLatin1String("--force"))
            force = true;
        else if (a == QLatin1String("--replace-lookalikes"))
            options.replaceLookalikes = true;
        else if (!a.startsWith(QLatin1String("--")) && feedPath.isEmpty())
            feedPath = a;
        else
            return usage();
    }
    // The comparison is true when both --trip and --pattern are absent or both are given, so
    // exactly one of them gets through.
    if (feedPath.isEmpty() || routeNo.isEmpty() || outDir.isEmpty() || tripId.isEmpty() == patternId.isEmpty())
        return usage();
    if (!gtfs::isRouteNumber(routeNo))
        return fail(QStringLiteral("the route number \"%1\" is not 1 to 5 digits").arg(routeNo));

    const gtfs::LoadResult loaded = gtfs::loadFeed(feedPath);
    if (!loaded.error.isEmpty())
        return fail(loaded.error);
    const gtfs::Feed &feed = loaded.feed;
    int pattern = -1;
    if (!tripId.isEmpty()) {
        const int trip = feed.findTrip(tripId);
        if (trip < 0)
            return fail(QStringLiteral("the trip %1 is not in trips.txt").arg(tripId));
        pattern = feed.trips[trip].pattern;
        // A trip can be listed and still belong to no pattern, which a negative index marks; it
        // must not reach planImport.
        if (pattern < 0)
            return fail(QStringLiteral("the trip %1 has no stop times").arg(tripId));
    } else {
        bool ok = false;
        // Back from the printed number to an index: "1" gives 0. "0" gives -1, and so does "abc",
        // for which toInt returns 0 and clears ok.
        pattern = patternId.toInt(&ok) - 1;
        if (!ok || pattern < 0 || pattern >= feed.patterns.size())
            return fail(QStringLiteral("there is no pattern %1 (gtfs list shows them)").arg(patternId));
    }

    gtfs::ImportPlan plan = gtfs::planImport(feed, pattern, options);
    if (!plan.error.isEmpty())
        return fail(plan.error);
    // planImport is told the pattern but not the trip, so the requested ID is put in before the
    // plan is written and summarised.
    if (!tripId.isEmpty())
        plan.tripId = tripId;
    const gtfs::WrittenFiles written = gtfs::writeImport(plan, outDir, outDir, routeNo, force);
    // The hint about --force is added only when existing files were the obstacle, since forcing
    // would not help with other errors.
    if (!written.error.isEmpty())
        return fail(written.error + (written.alreadyThere ? QStringLiteral(" (--force replaces it)") : QString()));
    print(gtfs::importSummary(feed, plan, &written));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("list"))
        return list(args[1]);
    if (!args.isEmpty() && args[0] == QLatin1String("import"))
        return import(args.mid(1));
    return usage();
}
