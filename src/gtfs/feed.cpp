/*
 * Turns a GTFS feed into linked tables in memory. loadFeed opens the source and hands it to a
 * Loader, which reads the files in dependency order: the readers fill the lists of Feed and, for
 * ids that later files refer to, maps from id to list position. Stop times are held aside as flat
 * rows and grouped into patterns once reading is done. The first failure puts its message into
 * m_result and ends the load, so a filled Feed comes back only on success. The Feed methods then
 * resolve names, zones and agencies; parseFeedFilesOnly runs the CSV splitting alone.
 */
#include "gtfs/feed.h"

#include "gtfs/csvreader.h"
#include "gtfs/feedsource.h"
#include "gtfs/gtfslog.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gtfs {
namespace {

// With is_transparent here and std::equal_to<> in the map, find() takes the view of a CSV field as
// it is, without building a std::string for each lookup.
struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using IdMap = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;

// Gives the list position stored for the id, or -1, so callers test for a negative result before
// they index. The match is exact: case and spaces count.
int lookup(const IdMap &map, std::string_view id)
{
    const auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

// Strips spaces at both ends, then requires from_chars to use up the rest: " 12 " gives 12, while
// "12a", "+5", an empty field and a number outside int are refused. After "12a" the value already
// holds 12; without digits, or on overflow, it keeps what the caller put there.
bool toInt(std::string_view s, int &value)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

QString trimmedText(const CsvReader &r, int column)
{
    return r.text(column).trimmed();
}

// Names may hold quoted line breaks; on the board and in the announcements
// they are one line.
QString oneLine(QString s)
{
    // The pair goes first, or each "\r\n" would become two spaces.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s.trimmed();
}

const QString AgencyFile = QStringLiteral("agency.txt");
const QString StopsFile = QStringLiteral("stops.txt");
const QString RoutesFile = QStringLiteral("routes.txt");
const QString TripsFile = QStringLiteral("trips.txt");
const QString StopTimesFile = QStringLiteral("stop_times.txt");
const QString FareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString FareRulesFile = QStringLiteral("fare_rules.txt");

// Reads the files in turn, reporting progress over all of them.
class Loader
{
public:
    // Adds up the sizes beforehand, so the total stays fixed while m_done grows. An absent file
    // counts as 0, so the optional fare files need no check.
    Loader(FeedSource &source, const Progress &progress) : m_src(source), m_progress(progress)
    {
        for (const QString &f :
             {AgencyFile, StopsFile, RoutesFile, TripsFile, StopTimesFile, FareAttributesFile, FareRulesFile})
            m_total += m_src.size(f);
    }

    // Looks for the five required files before reading any, so a missing one is reported without a
    // long read first. The order of the reads matters: trips needs m_routes, stopTimes needs
    // m_trips and m_stops, and fareRules needs m_fares. An early return leaves the result's feed
    // empty, as only the move at the end fills it.
    LoadResult run()
    {
        for (const QString &f : {AgencyFile, StopsFile, RoutesFile, TripsFile, StopTimesFile}) {
            if (!m_src.has(f))
                return failure(QStringLiteral("%1 is missing: a feed must have it").arg(f));
        }
        if (!readFile(AgencyFile, &Loader::agencies) || !readFile(StopsFile, &Loader::stops)
            || !readFile(RoutesFile, &Loader::routes) || !readFile(TripsFile, &Loader::trips)
            || !readFile(StopTimesFile, &Loader::stopTimes))
            return m_result;
        // The fare files count only as a pair: when one is absent, the other is not read either.
        m_feed.hasFareFiles = m_src.has(FareAttributesFile) && m_src.has(FareRulesFile);
        if (m_feed.hasFareFiles
            && (!readFile(FareAttributesFile, &Loader::fareAttributes) || !readFile(FareRulesFile, &Loader::fareRules)))
            return m_result;
        if (!groupPatterns())
            return m_result;
        m_result.feed = std::move(m_feed);
        return m_result;
    }

private:
    using Reader = bool (Loader::*)(CsvReader &);

    LoadResult failure(const QString &error)
    {
        m_result.error = error;
        return m_result;
    }

    bool fail(const QString &error)
    {
        m_result.error = error;
        return false;
    }

    // Runs one reader over one file. The reader's own message wins; r.error() is used only when
    // none was set. A loop over r.next() ends both at the end of the file and on a read error, so
    // failed() is checked even when the reader returned true.
    bool readFile(const QString &name, Reader reader)
    {
        QString error;
        const std::unique_ptr<ByteSource> bytes = m_src.openFile(name, error);
        if (!bytes)
            return fail(error);
        CsvReader r(*bytes, name);
        m_current = &r;
        const bool ok = r.start() && (this->*reader)(r);
        // Cleared before this file's bytes go into m_done, or the closing tick(true) would count
        // them twice.
        m_current = nullptr;
        if (!ok && m_result.error.isEmpty())
            m_result.error = r.error();
        if (ok && r.failed())
            return fail(r.error());
        m_done += r.consumed();
        return ok && !r.failed() && tick(true);
    }

    // Every few thousand records: the progress, and the chance to cancel.
    bool tick(bool now = false)
    {
        // The mask lets a call through when the counter reaches a multiple of 4096. The counter
        // runs on from file to file, so a small file may report only through the tick(true) at its
        // end.
        if (!m_progress || (!now && (++m_ticks & 4095) != 0))
            return true;
        if (!m_progress(m_done + (m_current ? m_current->consumed() : 0), m_total)) {
            // A cancel takes the same way out as an error; the flag lets the caller tell them
            // apart.
            m_result.cancelled = true;
            return fail(QStringLiteral("cancelled"));
        }
        return true;
    }

    // Readers chain these calls and stop at the first -1, so a second missing column cannot
    // overwrite the message about the first.
    int required(CsvReader &r, std::string_view column)
    {
        const int c = r.column(column);
        if (c < 0)
            fail(QStringLiteral("%1: the column %2 is missing")
                     .arg(r.fileName(), QString::fromUtf8(column.data(), qsizetype(column.size()))));
        return c;
    }

    // Ties an id to the position its record is about to get, so it must run before the append,
    // with the list's current size as index. emplace leaves an existing entry alone, which is how
    // a duplicate shows.
    bool addId(IdMap &map, const CsvReader &r, int column, int index, const char *what)
    {
        const std::string_view id = r.field(column);
        if (id.empty())
            return fail(r.where() + QStringLiteral("the %1 is empty").arg(QLatin1String(what)));
        if (!map.emplace(std::string(id), index).second)
            return fail(r.where()
                        + QStringLiteral("the %1 %2 is there twice").arg(QLatin1String(what), r.text(column)));
        return true;
    }

    // agency_id is optional here, so cId may be -1. No id map is kept for agencies; agencyOf
    // searches the list.
    bool agencies(CsvReader &r)
    {
        const int cId = r.column("agency_id");
        const int cName = required(r, "agency_name");
        if (cName < 0)
            return false;
        while (r.next())
            m_feed.agencies.append({trimmedText(r, cId), oneLine(r.text(cName))});
        return true;
    }

    // Resolves parents only after the last record, because a pole may stand above its station in
    // the file. Until then their ids wait in a vector parallel to m_feed.stops.
    bool stops(CsvReader &r)
    {
        const int cId = required(r, "stop_id");
        const int cName = cId < 0 ? -1 : required(r, "stop_name");
        if (cName < 0)
            return false;
        const int cZone = r.column("zone_id");
        const int cParent = r.column("parent_station");
        std::vector<std::string> parents;
        while (r.next()) {
            if (!addId(m_stops, r, cId, int(m_feed.stops.size()), "stop_id"))
                return false;
            Stop s;
            s.id = r.text(cId);
            s.name = oneLine(r.text(cName));
            // A replacement character that is not in the raw bytes as EF BF BD was put there by
            // the decoding, so the bytes were not UTF-8. One that the feed itself contains is let
            // through.
            if (s.name.contains(QChar::ReplacementCharacter)
                && r.field(cName).find("\xEF\xBF\xBD") == std::string_view::npos)
                return fail(r.where() + QStringLiteral("the stop name is not UTF-8 text"));
            s.zoneId = trimmedText(r, cZone);
            s.line = r.line();
            parents.emplace_back(r.field(cParent));
            m_feed.stops.append(s);
            if (!tick())
                return false;
        }
        // A read error ends the loop too. Going on would report parents beyond that point as
        // absent and hide the real cause.
        if (r.failed())
            return false;
        for (size_t i = 0; i < parents.size(); ++i) {
            if (parents[i].empty())
                continue;
            const int p = lookup(m_stops, parents[i]);
            if (p < 0)
                return fail(QStringLiteral("%1 line %2: the parent_station %3 is not in the file")
                                .arg(StopsFile)
                                .arg(m_feed.stops[qsizetype(i)].line)
                                .arg(QString::fromStdString(parents[i])));
            m_feed.stops[qsizetype(i)].parent = p;
        }
        return true;
    }

    // Only route_id is required. A route's position in this list is what trips store and what
    // orderPatterns sorts by.
    bool routes(CsvReader &r)
    {
        const int cId = required(r, "route_id");
        if (cId < 0)
            return false;
        const int cAgency = r.column("agency_id");
        const int cShort = r.column("route_short_name");
        const int cLong = r.column("route_long_name");
        const int cParent = r.column("jp_parent_route_id");
        while (r.next()) {
            if (!addId(m_routes, r, cId, int(m_feed.routes.size()), "route_id"))
                return false;
            m_feed.routes.append({r.text(cId), trimmedText(r, cAgency), oneLine(r.text(cShort)), oneLine(r.text(cLong)),
                                  trimmedText(r, cParent)});
        }
        return true;
    }

    // The route must have been read already and is kept as an index. The pattern starts at -1 and
    // is set in orderPatterns if the trip has stop times.
    bool trips(CsvReader &r)
    {
        const int cRoute = required(r, "route_id");
        const int cId = cRoute < 0 ? -1 : required(r, "trip_id");
        if (cId < 0)
            return false;
        const int cHeadsign = r.column("trip_headsign");
        while (r.next()) {
            if (!addId(m_trips, r, cId, int(m_feed.trips.size()), "trip_id"))
                return false;
            const int route = lookup(m_routes, r.field(cRoute));
            if (route < 0)
                return fail(r.where() + QStringLiteral("the route_id %1 is not in %2").arg(r.text(cRoute), RoutesFile));
            m_feed.trips.append({r.text(cId), route, oneLine(r.text(cHeadsign)), r.line(), -1});
            if (!tick())
                return false;
        }
        return true;
    }

    // One row of stop_times.txt, with trip and stop as list positions, so that sorting and
    // grouping compare numbers instead of text. The line is kept for messages made after the sort.
    struct StopTime
    {
        int trip;
        int sequence;
        int stop;
        int line;
        bool pickup;
        bool dropOff;
    };

    bool stopTimes(CsvReader &r)
    {
        const int cTrip = required(r, "trip_id");
        const int cStop = cTrip < 0 ? -1 : required(r, "stop_id");
        const int cSeq = cStop < 0 ? -1 : required(r, "stop_sequence");
        if (cSeq < 0)
            return false;
        const int cPickup = r.column("pickup_type");
        const int cDrop = r.column("drop_off_type");
        std::string lastTripId;
        int lastTrip = -1;
        while (r.next()) {
            const std::string_view tripId = r.field(cTrip);
            // Rows of one trip usually follow each other, so the last lookup is reused while the
            // id stays the same. The test for a negative lastTrip forces a lookup on the first
            // row, even when its trip_id is empty.
            if (lastTrip < 0 || tripId != lastTripId) {
                lastTrip = lookup(m_trips, tripId);
                if (lastTrip < 0)
                    return fail(r.where()
                                + QStringLiteral("the trip_id %1 is not in %2").arg(r.text(cTrip), TripsFile));
                lastTripId = tripId;
            }
            const int stop = lookup(m_stops, r.field(cStop));
            if (stop < 0)
                return fail(r.where() + QStringLiteral("the stop_id %1 is not in %2").arg(r.text(cStop), StopsFile));
            int sequence = 0;
            if (!toInt(r.field(cSeq), sequence))
                return fail(r.where()
                            + QStringLiteral("the stop_sequence \"%1\" is not a whole number").arg(r.text(cSeq)));
            // The results of toInt are ignored on purpose: an empty field keeps the 0 set here,
            // which allows boarding and alighting. Only the value 1 clears a flag; 2 and 3 leave
            // it set.
            int pickup = 0, drop = 0;
            toInt(r.field(cPickup), pickup);
            toInt(r.field(cDrop), drop);
            m_rows.push_back({lastTrip, sequence, stop, r.line(), pickup != 1, drop != 1});
            if (!tick())
                return false;
        }
        return true;
    }

    // A price must be a number as a whole and not negative. The positions stored in m_fares are
    // what fareRules looks up.
    bool fareAttributes(CsvReader &r)
    {
        const int cId = required(r, "fare_id");
        const int cPrice = cId < 0 ? -1 : required(r, "price");
        if (cPrice < 0)
            return false;
        while (r.next()) {
            if (!addId(m_fares, r, cId, int(m_feed.fares.size()), "fare_id"))
                return false;
            bool ok = false;
            const double price = trimmedText(r, cPrice).toDouble(&ok);
            if (!ok || price < 0)
                return fail(r.where() + QStringLiteral("the price \"%1\" is not a number").arg(r.text(cPrice)));
            m_feed.fares.append({r.text(cId), price, r.line()});
        }
        return true;
    }

    // Only the fare becomes an index. Route and zone ids stay text and are not checked against the
    // other files.
    bool fareRules(CsvReader &r)
    {
        const int cId = required(r, "fare_id");
        if (cId < 0)
            return false;
        const int cRoute = r.column("route_id");
        const int cOrigin = r.column("origin_id");
        const int cDest = r.column("destination_id");
        const int cContains = r.column("contains_id");
        while (r.next()) {
            const int fare = lookup(m_fares, r.field(cId));
            if (fare < 0)
                return fail(r.where()
                            + QStringLiteral("the fare_id %1 is not in %2").arg(r.text(cId), FareAttributesFile));
            m_feed.fareRules.append({fare, trimmedText(r, cRoute), trimmedText(r, cOrigin), trimmedText(r, cDest),
                                     trimmedText(r, cContains)});
            if (!tick())
                return false;
        }
        return true;
    }

    // Multiplying before each xor makes the order of the stops count. The map still compares whole
    // vectors, so a collision costs time but cannot merge two patterns.
    struct KeyHash
    {
        size_t operator()(const std::vector<int> &v) const
        {
            size_t h = v.size();
            for (int x : v)
                h = h * 1000003u ^ size_t(unsigned(x));
            return h;
        }
    };

    // Moves `j` past the rows of the trip that begins at row `i`, its route
    // and stops into `key`; false when a stop_sequence is there twice.
    bool tripKey(size_t i, std::vector<int> &key, size_t &j)
    {
        // The route leads the key, so two routes with the same stops stay apart: route 2 calling
        // at stops 5, 8 and 9 gives {2, 5, 8, 9}. assign also drops what the previous trip left.
        key.assign(1, m_feed.trips[m_rows[i].trip].route);
        while (j < m_rows.size() && m_rows[j].trip == m_rows[i].trip) {
            // The rows are sorted by sequence within a trip, so equal numbers are neighbours and
            // one comparison per row finds them.
            if (j > i && m_rows[j].sequence == m_rows[j - 1].sequence) {
                fail(QStringLiteral("%1 line %2: the stop_sequence %3 of trip %4 is there twice")
                         .arg(StopTimesFile)
                         .arg(m_rows[j].line)
                         .arg(m_rows[j].sequence)
                         .arg(m_feed.trips[m_rows[j].trip].id));
                return false;
            }
            key.push_back(m_rows[j].stop);
            ++j;
        }
        return true;
    }

    // A pattern of the stops of rows `i` to `j`, the first trip that runs it.
    void addPattern(int route, size_t i, size_t j)
    {
        Pattern p;
        p.route = route;
        for (size_t k = i; k < j; ++k)
            p.stops.append({m_rows[k].stop, m_rows[k].pickup, m_rows[k].dropOff});
        const Trip &first = m_feed.trips[m_rows[i].trip];
        // last() is valid here: tripKey takes at least row i, so the pattern has a stop.
        p.headsign = first.headsign.isEmpty() ? m_feed.stopName(p.stops.last().stop) : first.headsign;
        m_feed.patterns.append(p);
    }

    // By route in the order of routes.txt; within one, by first trip.
    void orderPatterns()
    {
        // Sorts positions instead of patterns, so the new place of each is known when its trips
        // are updated. Patterns of routes 1, 0 and 1 give the order 1, 0, 2; the stable sort keeps
        // the two of route 1 as they were.
        QList<int> order(m_feed.patterns.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return m_feed.patterns[a].route < m_feed.patterns[b].route; });
        QList<Pattern> sorted;
        sorted.reserve(order.size());
        for (int i : order) {
            // Must run before the move below, which takes the trip list away.
            for (int t : m_feed.patterns[i].trips)
                m_feed.trips[t].pattern = int(sorted.size());
            sorted.append(std::move(m_feed.patterns[i]));
        }
        m_feed.patterns = std::move(sorted);
    }

    // Walks the sorted rows one trip at a time: tripKey moves j to the end of the trip, byKey
    // finds or makes its pattern, and i jumps to j. Without any rows there are no patterns, which
    // is not an error.
    bool groupPatterns()
    {
        // stop_times.txt is usually in trip and sequence order already.
        const auto before = [](const StopTime &a, const StopTime &b) {
            return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
        };
        // Trips compare by index, so this gives the order of trips.txt. Being stable, it keeps
        // equal sequence numbers in file order, and tripKey names the later line.
        if (!std::is_sorted(m_rows.begin(), m_rows.end(), before))
            std::stable_sort(m_rows.begin(), m_rows.end(), before);
        std::unordered_map<std::vector<int>, int, KeyHash> byKey;
        std::vector<int> key;
        for (size_t i = 0; i < m_rows.size();) {
            size_t j = i;
            if (!tripKey(i, key, j))
                return false;
            // The current size is the position a new pattern will get. For a known key emplace
            // ignores it and gives back the earlier entry.
            const auto [it, added] = byKey.emplace(key, int(m_feed.patterns.size()));
            if (added)
                addPattern(key.front(), i, j);
            m_feed.patterns[it->second].trips.append(m_rows[i].trip);
            i = j;
            // A long feed can still be cancelled here.
            if (!tick())
                return false;
        }
        // Such trips are simply not listed; the log says how many.
        qsizetype unlisted = m_feed.trips.size();
        // A trip with rows is in exactly one pattern, so what is left after subtracting is the
        // trips without any.
        for (const Pattern &p : m_feed.patterns)
            unlisted -= p.trips.size();
        if (unlisted > 0)
            qCWarning(fareboard_gtfs) << unlisted << "trips of trips.txt have no stop times and are not listed";
        // Comes after the grouping, because byKey holds positions that this changes.
        orderPatterns();
        return true;
    }

    // Both references must outlive the Loader.
    FeedSource &m_src;
    const Progress &m_progress;
    qint64 m_total = 0;
    // Bytes of the files already finished; tick() adds those of the current one.
    qint64 m_done = 0;
    unsigned m_ticks = 0;
    // Null between files.
    CsvReader *m_current = nullptr;
    LoadResult m_result;
    Feed m_feed;
    IdMap m_stops, m_routes, m_trips, m_fares;
    std::vector<StopTime> m_rows;
};

} // namespace

// Walks the list in file order on each call, as the id map is gone once loading ends.
int Feed::findTrip(const QString &id) const
{
    for (qsizetype i = 0; i < trips.size(); ++i)
        if (trips[i].id == id)
            return int(i);
    return -1;
}

// Looks one level up only, and falls back to the pole's own name when the station has none. The
// index must be valid.
QString Feed::stopName(int stop) const
{
    const Stop &s = stops[stop];
    if (s.parent >= 0 && !stops[s.parent].name.isEmpty())
        return stops[s.parent].name;
    return s.name;
}

// Here the pole's own value wins, the reverse of stopName. The result may be empty.
QString Feed::zoneOf(int stop) const
{
    const Stop &s = stops[stop];
    if (s.zoneId.isEmpty() && s.parent >= 0)
        return stops[s.parent].zoneId;
    return s.zoneId;
}

// An empty agencyId matches an agency whose id is empty too. With several agencies and no match
// the result is null. The pointer goes into the list, so it is good only while that list is
// unchanged.
const Agency *Feed::agencyOf(const Route &route) const
{
    for (const Agency &a : agencies)
        if (a.id == route.agencyId)
            return &a;
    return agencies.size() == 1 ? &agencies.first() : nullptr;
}

// The source is owned here for the whole load, as the Loader only refers to it.
LoadResult loadFeed(const QString &path, const Progress &progress)
{
    QString error;
    const std::unique_ptr<FeedSource> source = FeedSource::open(path, error);
    if (!source) {
        LoadResult r;
        r.error = error;
        return r;
    }
    return Loader(*source, progress).run();
}

// Returns an empty string on success. Absent files are skipped and no ids are checked; the count
// is written only when all files present were read to their end.
QString parseFeedFilesOnly(const QString &path, qint64 *records)
{
    QString error;
    const std::unique_ptr<FeedSource> source = FeedSource::open(path, error);
    if (!source)
        return error;
    qint64 count = 0;
    for (const QString &f :
         {AgencyFile, StopsFile, RoutesFile, TripsFile, StopTimesFile, FareAttributesFile, FareRulesFile}) {
        if (!source->has(f))
            continue;
        const std::unique_ptr<ByteSource> bytes = source->openFile(f, error);
        if (!bytes)
            return error;
        CsvReader r(*bytes, f);
        if (!r.start())
            return r.error();
        while (r.next())
            ++count;
        if (r.failed())
            return r.error();
    }
    if (records)
        *records = count;
    return {};
}

} // namespace gtfs
