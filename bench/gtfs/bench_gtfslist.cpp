// Listing the trip patterns of a large feed against reading its CSV files
// alone with the same reader, and the memory the listing takes against the
// size of stop_times.txt.
//   bench_gtfslist [ROWS]          (500000 stop_times rows by default)

#include "benchsupport/benchutil.h"
#include "gtfs/feed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include <zip.h>

namespace {

// Every trip gets exactly this many rows, so the row count asked for is rounded down to a multiple
// of it. It is larger than the 12 stations a route owns, so a trip runs on into the stations of
// the next routes: route 0 calls at S0 to S24.
constexpr int StopsPerPattern = 25;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A feed laid out as operators publish them: stations with two poles each,
// routes with an outbound and an inbound pattern, trips every few minutes.
void makeFeed(const QString &dir, int rows)
{
    // Whole trips only: 500000 rows give 20000 trips, and fewer than 25 rows give none, leaving
    // just the header lines in trips.txt and stop_times.txt.
    const int trips = rows / StopsPerPattern;
    const int routes = 40;
    const int stations = routes * 12;
    QByteArray stops("stop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station,platform_code\r\n");
    // One parent row (location_type 1) and two pole rows a station, S7 with S7_01 and S7_02. The
    // poles carry the station id as zone_id, which is what the origin and destination columns of
    // fare_rules.txt refer to.
    for (int s = 0; s < stations; ++s) {
        const QByteArray id = "S" + QByteArray::number(s);
        const QByteArray name = QStringLiteral("停留所%1").arg(s).toUtf8();
        stops += id + "," + name + ",35.0,139.0,,1,,\r\n";
        for (int p = 1; p <= 2; ++p)
            stops += id + "_0" + QByteArray::number(p) + "," + name + ",35.0,139.0," + id + ",0," + id + ",0"
                + QByteArray::number(p) + "\r\n";
    }
    writeFile(dir + "/stops.txt", stops);
    writeFile(dir + "/agency.txt",
              "agency_id,agency_name,agency_url,agency_timezone\r\n"
              "1,ベンチ交通,https://bench.example/,Asia/Tokyo\r\n");
    QByteArray routesTxt("route_id,agency_id,route_short_name,route_long_name,route_type,jp_parent_route_id\r\n");
    for (int r = 0; r < routes; ++r)
        routesTxt += "R" + QByteArray::number(r) + ",1," + QByteArray::number(r + 1) + ","
            + QStringLiteral("%1号線").arg(r + 1).toUtf8() + ",3,\r\n";
    writeFile(dir + "/routes.txt", routesTxt);
    QByteArray tripsTxt("route_id,service_id,trip_id,trip_headsign,direction_id,jp_office_id\r\n");
    QByteArray times("trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,"
                     "drop_off_type,shape_dist_traveled,timepoint\r\n");
    // The cast comes before the product because 64 bytes a row would overflow an int from 33554432
    // rows on.
    times.reserve(qsizetype(rows) * 64);
    for (int t = 0; t < trips; ++t) {
        const int route = t % routes;
        // The direction flips after each full round of the routes: trips 0 to 39 are outbound, 40
        // to 79 inbound, so trip 45 is route 5 inbound.
        const int direction = (t / routes) % 2;
        const QByteArray trip = "R" + QByteArray::number(route) + "_" + QByteArray::number(t);
        tripsTxt += "R" + QByteArray::number(route) + ",平日," + trip + ",終点" + QByteArray::number(route) + ","
            + QByteArray::number(direction) + ",\r\n";
        // Each round of the routes leaves 3 minutes after the last, wrapping after 18 hours. The
        // latest start is 22:57 and a trip lasts 48 minutes, so no time reaches 24:00.
        int minutes = 5 * 60 + (t / routes) * 3 % (18 * 60);
        for (int i = 0; i < StopsPerPattern; ++i) {
            // Inbound trips take the same stations in reverse, k running from 24 down to 0. The
            // modulo below brings the last routes back to the first stations: route 39 with k 24
            // is 492, thus S12.
            const int k = direction == 0 ? i : StopsPerPattern - 1 - i;
            const int station = (route * 12 + k) % stations;
            const QByteArray at = QByteArray::number(minutes / 60).rightJustified(2, '0') + ":"
                + QByteArray::number(minutes % 60).rightJustified(2, '0') + ":00";
            // Outbound trips use pole _01 and inbound ones _02. The two flags bar boarding at the
            // last stop and alighting at the first.
            times += trip + "," + at + "," + at + ",S" + QByteArray::number(station) + "_0"
                + QByteArray::number(direction + 1) + "," + QByteArray::number(i + 1) + ",,"
                + (i == StopsPerPattern - 1 ? "1" : "0") + "," + (i == 0 ? "1" : "0") + ",,1\r\n";
            minutes += 2;
        }
    }
    writeFile(dir + "/trips.txt", tripsTxt);
    writeFile(dir + "/stop_times.txt", times);
    QByteArray fares("fare_id,price,currency_type,payment_method,transfers\r\n");
    QByteArray rules("fare_id,route_id,origin_id,destination_id,contains_id\r\n");
    for (int p = 0; p < 20; ++p)
        fares += "F" + QByteArray::number(170 + 20 * p) + "," + QByteArray::number(170 + 20 * p) + ",JPY,0,0\r\n";
    // Each route prices the 132 ordered pairs of its own 12 stations by their distance: 1 apart is
    // F190, 11 apart F390. The cap at 19 keeps the ids within the 20 fares written above, F170 to
    // F550.
    for (int r = 0; r < routes; ++r)
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 12; ++b)
                if (a != b)
                    rules += "F" + QByteArray::number(170 + 20 * qMin(19, qAbs(a - b))) + ",R" + QByteArray::number(r)
                        + ",S" + QByteArray::number(r * 12 + a) + ",S" + QByteArray::number(r * 12 + b) + ",\r\n";
    writeFile(dir + "/fare_attributes.txt", fares);
    writeFile(dir + "/fare_rules.txt", rules);
}

void zipFolder(const QString &dir, const QString &zipPath)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        qFatal("cannot make %s", qPrintable(zipPath));
    for (const QString &f : QDir(dir).entryList(QDir::Files)) {
        // libzip only notes the path here and reads the file during zip_close, so the folder must
        // stay in place until then. Once zip_file_add succeeds, the archive owns the source.
        zip_source_t *src = zip_source_file(z, QFile::encodeName(dir + u'/' + f).constData(), 0, -1);
        if (!src || zip_file_add(z, f.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("cannot pack %s", qPrintable(f));
    }
    // The archive is written at this point, so a full disk or an unreadable input shows up here
    // and not in the loop.
    if (zip_close(z) != 0)
        qFatal("cannot write %s", qPrintable(zipPath));
}

// What `gtfs list` does short of printing: the feed, then one line a pattern.
qsizetype listPatterns(const QString &path)
{
    const gtfs::LoadResult r = gtfs::loadFeed(path);
    if (!r.error.isEmpty())
        qFatal("%s", qPrintable(r.error));
    QString out;
    for (const gtfs::Pattern &p : r.feed.patterns) {
        // Patterns hold indices into the feed's routes and trips, not ids. The call to first()
        // below relies on every pattern having at least one trip.
        const gtfs::Route &route = r.feed.routes[p.route];
        out += QStringList{route.id,
                           route.shortName,
                           route.longName,
                           p.headsign,
                           QString::number(p.stops.size()),
                           QString::number(p.trips.size()),
                           r.feed.trips[p.trips.first()].id}
                   .join(u'\t')
            + u'\n';
    }
    return r.feed.patterns.size();
}

// The field is given with its colon, as "VmHWM:"; the number after it is taken and the unit
// dropped. The result is -1 if the file can't be opened or has no such line.
qint64 statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

template<typename F> double medianMs(F &&fn, int rounds)
{
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        samples.push_back(bench::ms(std::chrono::steady_clock::now() - t0));
    }
    return bench::median(samples);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // In a fresh process of its own: the peak memory of one listing.
    if (args.size() == 3 && args[1] == QLatin1String("--memory")) {
        // VmHWM is a high-water mark that never falls by itself, so it still shows the peak after
        // the feed is freed. Building the feed in this process would already have raised it, hence
        // the separate run.
        const qint64 before = statusKiB("VmRSS:");
        listPatterns(args[2]);
        std::printf("%lld %lld\n", before, statusKiB("VmHWM:"));
        return 0;
    }
    const int rows = args.size() > 1 ? args[1].toInt() : 500000;
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("feed"));
    QDir().mkpath(folder);
    makeFeed(folder, rows);
    const QString zip = tmp.filePath(QStringLiteral("feed.zip"));
    zipFolder(folder, zip);
    // The unzipped size is the yardstick for both the folder and the ZIP, so their memory ratios
    // can be compared.
    const qint64 stopTimesBytes = QFileInfo(folder + QStringLiteral("/stop_times.txt")).size();
    std::printf("feed: %d stop_times rows, stop_times.txt %.1f MiB unzipped, the ZIP %.1f MiB\n", rows,
                double(stopTimesBytes) / (1 << 20), double(QFileInfo(zip).size()) / (1 << 20));

    for (const QString &path : {folder, zip}) {
        const char *kind = path == zip ? "zip" : "folder";
        listPatterns(path); // warm the page cache
        // Parsing and listing read the same path, so the ratio leaves out what the folder or the
        // ZIP itself costs to read.
        const double parse = medianMs([&] { gtfs::parseFeedFilesOnly(path); }, 5);
        const double list = medianMs([&] { listPatterns(path); }, 5);
        std::printf("%-6s list patterns %8.1f ms, CSV parsing alone %8.1f ms: ratio %.2f (target <= 2)\n", kind, list,
                    parse, list / parse);
    }

    for (const QString &path : {folder, zip}) {
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--memory"), path});
        // Waits up to ten minutes; a child that could not start also ends up here.
        if (!child.waitForFinished(600000))
            qFatal("the memory run did not end");
        const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
        // The child prints KiB; bytes are needed to divide by the file size. A missing number
        // reads as 0.
        const double before = kib.value(0).toDouble() * 1024, peak = kib.value(1).toDouble() * 1024;
        // The target applies to the second ratio, the growth above the start, since the whole peak
        // also counts the bare process.
        std::printf("%-6s peak memory %.1f MiB (%.1f MiB above the process at start), stop_times.txt %.1f MiB: "
                    "ratio %.2f of the whole peak, %.2f above start (target <= 3)\n",
                    path == zip ? "zip" : "folder", peak / (1 << 20), (peak - before) / (1 << 20),
                    double(stopTimesBytes) / (1 << 20), peak / double(stopTimesBytes),
                    (peak - before) / double(stopTimesBytes));
    }
    return 0;
}
