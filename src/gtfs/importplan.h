#pragma once

#include "gtfs/feed.h"
#include "route/dataio.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace gtfs {

struct ImportOptions
{
    // A name character that code page 932 holds only as a look-alike
    // (〜, −, ¥ …) is written as that look-alike instead of being refused.
    bool replaceLookalikes = false;
};

// A boarding stop and a later stop of the pattern (indexes into its stops)
// between which the feed has no fare.
struct StopPair
{
    int from = 0;
    int to = 0;
    bool operator==(const StopPair &) const = default;
};

// One pattern as a route of the board: its fare data records and
// announcements, ready to be written, and what the import found on the way.
struct ImportPlan
{
    QString error; // a refusal; nothing below is valid then

    int pattern = -1;
    QString tripId; // one trip of the pattern
    QString routeLabel; // route_id with its names
    QString headsign;
    QString agencyName; // offered as the ticket's company

    QList<route::FareRecord> records; // one per stop in running order
    QStringList announcements; // the texts of the announcement file, one per stop
    QByteArray fareBytes; // the .hy3 file
    QByteArray tapeBytes; // the tp.csv file

    int boardingStops = 0;
    int ticketNumbers = 0; // boarding stops, or fare stages when they were merged
    bool mergedByStage = false;
    int faresFound = 0; // boarding stop → later stop pairs with a fare
    QList<StopPair> missing;
    QStringList warnings;
};

// Fare data and announcements for the stop sequence of one pattern.
// Ticket t is drawn at the boarding stop(s) numbered t; at stop r cell t
// holds the fare from that stop to r for every ticket drawn before r, and 0
// (blank with the default digit settings) for the others and for a missing
// fare. More than 24 boarding stops are numbered by fare stage.
ImportPlan planImport(const Feed &feed, int pattern, const ImportOptions &options = {});

struct WrittenFiles
{
    QString farePath;
    QString tapePath;
    QString error; // empty when both were written
    bool alreadyThere = false; // refused: a file of the route exists
};

// Writes N.hy3 into `fareFolder` and Ntp.csv into `tapeFolder` (made when
// missing), each whole or not at all. Without `overwrite` an existing file
// of the route is refused and nothing is written.
WrittenFiles writeImport(const ImportPlan &plan, const QString &fareFolder, const QString &tapeFolder,
                         const QString &routeNo, bool overwrite);

// A route number as the control panel takes it: 1 to 5 digits.
bool isRouteNumber(const QString &text);
// The lowest route number from 1 whose fare data file is not in the folder.
QString firstFreeRouteNumber(const QString &fareFolder);

// What the import did, line by line, for the tool and the dialog.
QString importSummary(const Feed &feed, const ImportPlan &plan, const WrittenFiles *written = nullptr);

// The route's names as one text: route_id, short and long name, parent route.
QString routeLabel(const Route &route);

} // namespace gtfs
