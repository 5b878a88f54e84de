#pragma once

#include "gtfs/feed.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace gtfs {

// The fare of a ride on one route from fare_rules.txt and
// fare_attributes.txt. A rule matches when each of its route_id, origin_id
// and destination_id is empty or equal to the ride's route and the zones of
// its first and last stop, and, for a fare with contains_id rules, when the
// zones passed through are exactly the contains_id zones of those rules. Of
// the matching rules one naming the route wins over one without; then the
// one naming more zones (a route's own origin–destination fare over its flat
// fare); among equals the lowest price.
class FareCalculator
{
public:
    FareCalculator(const Feed &feed, int route);

    // The fare in whole yen, none when no rule matches.
    std::optional<int> fare(const QList<QString> &zonesPassed) const;
    // The same for the ride from stop `from` to stop `to` of the pattern.
    std::optional<int> fare(const Pattern &pattern, int from, int to) const;

private:
    struct Candidate
    {
        int fare;
        int specificity;
    };
    struct ContainsRule
    {
        int fare;
        QString originId, destinationId;
        QSet<QString> zones;
        int specificity;
    };
    void consider(const Candidate &c, int &bestFare, int &bestSpecificity) const;

    const Feed &m_feed;
    // Rules without contains_id, by origin and destination ("" for any).
    QHash<QString, QList<Candidate>> m_byEnds;
    QList<ContainsRule> m_contains;
};

} // namespace gtfs
