#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace gtfs {

struct Agency
{
    QString id;
    QString name;
};

struct Stop
{
    QString id;
    QString name;
    QString zoneId;
    int parent = -1; // the station (停留所) that this pole (標柱) belongs to
    int line = 0; // in stops.txt
};

struct Route
{
    QString id;
    QString agencyId;
    QString shortName;
    QString longName;
    QString parentRouteId; // jp_parent_route_id
};

struct Trip
{
    QString id;
    int route = -1;
    QString headsign;
    int line = 0; // in trips.txt
    int pattern = -1; // -1 for a trip without stop times
};

struct PatternStop
{
    int stop = -1;
    bool pickup = true; // pickup_type is not 1: passengers may board
    bool dropOff = true;
};

// The trips of one route that call at the same stops in the same order.
struct Pattern
{
    int route = -1;
    QList<PatternStop> stops;
    QList<int> trips; // in the order of trips.txt
    QString headsign; // of the first trip, or the last stop's name
};

struct FareAttribute
{
    QString id;
    double price = 0;
    int line = 0; // in fare_attributes.txt
};

struct FareRule
{
    int fare = -1; // into Feed::fares
    QString routeId;
    QString originId;
    QString destinationId;
    QString containsId;
};

struct Feed
{
    QList<Agency> agencies;
    QList<Stop> stops;
    QList<Route> routes;
    QList<Trip> trips;
    QList<Pattern> patterns; // by route in the order of routes.txt, then by first trip
    QList<FareAttribute> fares;
    QList<FareRule> fareRules;
    bool hasFareFiles = false;

    int findTrip(const QString &id) const;
    // The stop as passengers know it: its station's name for a pole.
    QString stopName(int stop) const;
    // The stop's fare zone, its station's for a pole without one of its own.
    QString zoneOf(int stop) const;
    // The agency that runs the route, or the feed's only one.
    const Agency *agencyOf(const Route &route) const;
};

// Progress of a load, in bytes of the feed's files; return false to cancel.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct LoadResult
{
    Feed feed;
    QString error; // empty when the feed was read
    bool cancelled = false;
};

// Reads the files of the feed at `path` (a .zip or a folder) that the
// import needs, grouping the trips into patterns.
LoadResult loadFeed(const QString &path, const Progress &progress = {});

// The same, with the CSV files split but nothing kept: what reading alone costs.
QString parseFeedFilesOnly(const QString &path, qint64 *records = nullptr);

} // namespace gtfs
