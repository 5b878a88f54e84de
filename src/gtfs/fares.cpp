/*
 * Picks the fare of a ride by scoring the rules that fit it. The constructor drops rules of other
 * routes and sorts the rest into a hash by origin and destination and a list of zone sets; fare()
 * gathers matches from both and lets consider() keep the best. Fares are held as indexes into the
 * feed, which must therefore outlive the calculator.
 */
#include "gtfs/fares.h"

#include <cmath>

namespace gtfs {
namespace {

// The separator keeps zones "1" and "23" apart from "12" and "3".
QString endsKey(const QString &origin, const QString &destination)
{
    return origin + QChar(0x1F) + destination;
}

} // namespace

FareCalculator::FareCalculator(const Feed &feed, int route) : m_feed(feed)
{
    const QString &routeId = feed.routes[route].id;
    QHash<QString, qsizetype> containsGroups;
    for (const FareRule &r : feed.fareRules) {
        if (!r.routeId.isEmpty() && r.routeId != routeId)
            continue;
        // A rule of the route itself outranks any rule without one.
        const int specificity = 10 * int(!r.routeId.isEmpty()) + int(!r.originId.isEmpty())
            + int(!r.destinationId.isEmpty()) + int(!r.containsId.isEmpty());
        if (r.containsId.isEmpty()) {
            m_byEnds[endsKey(r.originId, r.destinationId)].append({r.fare, specificity});
            continue;
        }
        // The contains_id rules of one fare with the same route, origin and
        // destination name together the zones of one ride.
        const QString group =
            QString::number(r.fare) + QChar(0x1F) + r.routeId + QChar(0x1F) + endsKey(r.originId, r.destinationId);
        // The hash holds a position in m_contains, which stays valid while the list grows.
        auto it = containsGroups.find(group);
        if (it == containsGroups.end()) {
            it = containsGroups.insert(group, m_contains.size());
            m_contains.append({r.fare, r.originId, r.destinationId, {}, specificity});
        }
        m_contains[*it].zones.insert(r.containsId);
    }
}

void FareCalculator::consider(const Candidate &c, int &bestFare, int &bestSpecificity) const
{
    // A flat fare of the route scores 10 and beats an origin and destination fare without a route,
    // which scores 2; the route's own such fare scores 12. On equal score and price the first one
    // found stays.
    if (bestFare < 0 || c.specificity > bestSpecificity
        || (c.specificity == bestSpecificity && m_feed.fares[c.fare].price < m_feed.fares[bestFare].price)) {
        bestFare = c.fare;
        bestSpecificity = c.specificity;
    }
}

std::optional<int> FareCalculator::fare(const QList<QString> &zones) const
{
    if (zones.isEmpty())
        return std::nullopt;
    const QString &origin = zones.first();
    const QString &destination = zones.last();
    int best = -1;
    int bestSpecificity = -1;
    // A stop without a zone matches only the rules that name none.
    QStringList origins{QString()}, destinations{QString()};
    if (!origin.isEmpty())
        origins.append(origin);
    if (!destination.isEmpty())
        destinations.append(destination);
    // For a ride from A to B this looks up four keys: both empty, only B, only A, and both.
    for (const QString &o : origins) {
        for (const QString &d : destinations) {
            const auto it = m_byEnds.constFind(endsKey(o, d));
            if (it == m_byEnds.constEnd())
                continue;
            for (const Candidate &c : *it)
                consider(c, best, bestSpecificity);
        }
    }
    if (!m_contains.isEmpty()) {
        // As a set, order and repeats do not count: A, B, A matches a rule for A and B, but A, B,
        // C does not. An empty zone in the ride rules out every contains rule, as their sets hold
        // only named zones.
        const QSet<QString> passed(zones.begin(), zones.end());
        for (const ContainsRule &r : m_contains) {
            if ((!r.originId.isEmpty() && r.originId != origin)
                || (!r.destinationId.isEmpty() && r.destinationId != destination) || r.zones != passed)
                continue;
            consider({r.fare, r.specificity}, best, bestSpecificity);
        }
    }
    if (best < 0)
        return std::nullopt;
    // Rounding comes after the choice, so prices are compared unrounded.
    return int(std::lround(m_feed.fares[best].price));
}

std::optional<int> FareCalculator::fare(const Pattern &pattern, int from, int to) const
{
    QList<QString> zones;
    zones.reserve(to - from + 1);
    // Both end stops count: from 2 to 5 gives four zones.
    for (int i = from; i <= to; ++i)
        zones.append(m_feed.zoneOf(pattern.stops[i].stop));
    return fare(zones);
}

} // namespace gtfs
