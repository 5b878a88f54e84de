/*
 * Works out what importing one pattern of a feed would write, and writes it on request. planImport
 * names the stops, finds the fares, numbers the tickets and builds the records and announcements,
 * later steps using the results of earlier ones, while ImportPlan gathers counts, warnings and the
 * encoded bytes. The first problem goes into plan.error and ends the planning, which writes no
 * files. writeImport refuses such a plan, else saves the two byte arrays; importSummary puts the
 * plan into words. Stops go by their position in the pattern here, not by their index in
 * Feed::stops.
 */
#include "gtfs/importplan.h"

#include "gtfs/fares.h"
#include "host/cp932.h"
#include "sound/tapefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace gtfs {
namespace {

// The largest value of the qint16 that a fare is cast to in fareRecords.
constexpr int MaxFare = 32767;
// A fare above this is still written; findFares only warns about it.
constexpr int CellDigitsMax = 999;

// fromUcs4 gives one or two UTF-16 units, so a character above U+FFFF comes out whole.
QString charText(char32_t c)
{
    return QStringView(QChar::fromUcs4(c)).toString();
}

// The code is padded to four hex digits, as in "é (U+00E9)"; longer codes keep their length.
QString describe(char32_t c)
{
    return QStringLiteral("%1 (U+%2)").arg(charText(c), QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// A name goes to the files in code page 932: one that the code page cannot
// hold is refused; a look-alike only when asked for.
QString checkName(QString &name, const QString &where, const char *what, const ImportOptions &options,
                  QStringList &warnings)
{
    // Only the characters that cp932Changes lists are looked at. A lone "?" from the conversion
    // marks one with no counterpart; any other result is the look-alike. An empty return value
    // means that the name can be used.
    const QList<char32_t> changes = host::cp932Changes(name);
    for (char32_t c : changes) {
        const QByteArray bytes = host::toCp932(charText(c));
        if (bytes == "?")
            return where
                + QStringLiteral("the %1 \"%2\" has a character that code page 932 cannot hold: %3")
                      .arg(QLatin1String(what), name, describe(c));
        const QString back = host::fromCp932(bytes);
        if (!options.replaceLookalikes)
            return where
                + QStringLiteral("the %1 \"%2\" has %3, which code page 932 holds only as %4; "
                                 "import with --replace-lookalikes to write that")
                      .arg(QLatin1String(what), name, describe(c), back);
        // Even a replacement that was asked for is reported, once for each character in the list.
        warnings << where + QStringLiteral("%1 written as %2").arg(describe(c), back);
    }
    // The round trip leaves the name as the files will hold it, so later messages and the summary
    // show the same text.
    if (!changes.isEmpty())
        name = host::fromCp932(host::toCp932(name));
    return {};
}

QString lineOf(const QString &file, int line)
{
    return QStringLiteral("%1 line %2: ").arg(file).arg(line);
}

// Makes the headsign end in 行き just once: 市役所 and 市役所行 both become 市役所行き, and 市役所行き stays as it
// is.
QString boardingAnnouncement(const QString &headsign)
{
    QString bound = headsign;
    if (bound.endsWith(u'行'))
        bound += u'き';
    else if (!bound.endsWith(QStringLiteral("行き")))
        bound += QStringLiteral("行き");
    return QStringLiteral("ご乗車ありがとうございます。このバスは、%1です。整理券をお取りください。").arg(bound);
}

// The announcement file has no escape for a double quote.
QString announcementText(QString text)
{
    // Each straight quote becomes the closing curly quote U+201D, which code page 932 has.
    text.replace(u'"', QChar(0x201D));
    return text;
}

using FareMatrix = std::vector<std::vector<std::optional<int>>>;

// Consecutive boarding stops share a ticket number when their fares to every
// stop after both are the same: one fare stage.
QList<QList<int>> fareStages(const QList<int> &boarding, const FareMatrix &fare, int stopCount)
{
    // A stop is compared only with the last one of the current stage. That one matched its own
    // predecessor, so the whole stage agrees on the stops after b. Two missing fares count as
    // equal. If stops 0 and 1 both cost 180 to stop 2 and 210 to stop 3, they form the stage {0,
    // 1}; with 160 from stop 1 to stop 2, stop 1 would begin a new one.
    QList<QList<int>> stages;
    for (int b : boarding) {
        if (!stages.isEmpty()) {
            const int prev = stages.last().last();
            bool same = true;
            for (int k = b + 1; k < stopCount && same; ++k)
                same = fare[size_t(prev)][size_t(k)] == fare[size_t(b)][size_t(k)];
            if (same) {
                stages.last().append(b);
                continue;
            }
        }
        stages.append(QList<int>{b});
    }
    return stages;
}

// The stops' names as the board and the announcements use them, checked
// against code page 932; the headsign too. False with plan.error.
bool nameStops(const Feed &feed, const Pattern &pattern, const ImportOptions &options, ImportPlan &plan,
               QStringList &names)
{
    const QString stopsFile = QStringLiteral("stops.txt");
    for (const PatternStop &ps : pattern.stops) {
        const Stop &s = feed.stops[ps.stop];
        // The same choice as in Feed::stopName, so a message names the line of stops.txt that the
        // name came from.
        const bool fromStation = s.parent >= 0 && !feed.stops[s.parent].name.isEmpty();
        const QString where = lineOf(stopsFile, fromStation ? feed.stops[s.parent].line : s.line);
        QString name = feed.stopName(ps.stop);
        if (name.isEmpty())
            plan.error = where + QStringLiteral("the stop has no name");
        else
            plan.error = checkName(name, where, "stop name", options, plan.warnings);
        // Measured after checkName, on the name as it will be written.
        if (plan.error.isEmpty() && host::LenB_ASCII(name) > 0xFFFF)
            plan.error = where + QStringLiteral("the stop name is too long");
        if (!plan.error.isEmpty())
            return false;
        // One name per stop, in order, so a position in names is also one in pattern.stops.
        names << name;
    }
    const Trip &trip = feed.trips[pattern.trips.first()];
    // Asks the trip itself, because pattern.headsign already holds the last stop's name when the
    // trip has none. That name has passed its check above, so it is not checked again as a
    // headsign.
    if (trip.headsign.isEmpty()) {
        plan.headsign = names.last();
        return true;
    }
    plan.headsign = pattern.headsign;
    plan.error =
        checkName(plan.headsign, lineOf(QStringLiteral("trips.txt"), trip.line), "headsign", options, plan.warnings);
    return plan.error.isEmpty();
}

// The fare of every boarding stop to every later stop, counted into the
// plan: found, missing, above 999. False with plan.error for a fare the file
// cannot hold.
bool findFares(const Feed &feed, const Pattern &pattern, const QStringList &names, const QList<int> &boarding,
               FareMatrix &fare, ImportPlan &plan)
{
    const int n = int(pattern.stops.size());
    if (!feed.hasFareFiles)
        plan.warnings << QStringLiteral(
            "the feed has no fare_attributes.txt and fare_rules.txt: every fare is missing");
    const FareCalculator fares(feed, pattern.route);
    // Only the cells from a boarding stop to a later stop get filled; the others stay empty. Four
    // stops with boarding at 0, 1 and 2 make 3 + 2 + 1 = 6 pairs.
    fare.assign(size_t(n), std::vector<std::optional<int>>(size_t(n), std::nullopt));
    int above999 = 0, highest = 0;
    QStringList aboveExamples;
    for (int i : boarding) {
        for (int k = i + 1; k < n; ++k) {
            const std::optional<int> f = fares.fare(pattern, i, k);
            fare[size_t(i)][size_t(k)] = f;
            // Where no one may alight, a fare the feed lacks is no gap.
            if (!f && pattern.stops[k].dropOff)
                plan.missing << StopPair{i, k};
            if (!f)
                continue;
            ++plan.faresFound;
            // Refused here so that the cast to qint16 in fareRecords cannot change a fare.
            if (*f > MaxFare) {
                plan.error = QStringLiteral("the fare %1 from %2 to %3 does not fit the fare data file (at most %4)")
                                 .arg(*f)
                                 .arg(names[i], names[k])
                                 .arg(MaxFare);
                return false;
            }
            if (*f > CellDigitsMax) {
                ++above999;
                highest = qMax(highest, *f);
                // The warning names the first three; the others are only counted.
                if (aboveExamples.size() < 3)
                    aboveExamples << QStringLiteral("%1 → %2 %3").arg(names[i], names[k]).arg(*f);
            }
        }
    }
    if (above999 > 0)
        plan.warnings << QStringLiteral("%1 fares are above 999 (the highest %2; %3): they are written as they are, "
                                        "and a fare cell shows three digits of them")
                             .arg(above999)
                             .arg(highest)
                             .arg(aboveExamples.join(QStringLiteral(", ")));
    return true;
}

// The boarding stops of each ticket number: one stop each while they fit the
// cells, else one fare stage each.
QList<QList<int>> numberTickets(const QList<int> &boarding, const FareMatrix &fare, int stopCount, ImportPlan &plan)
{
    QList<QList<int>> tickets;
    for (int b : boarding)
        tickets.append(QList<int>{b});
    // Merging makes stops share a number, so it is done only when single stops outnumber the
    // cells.
    if (tickets.size() > route::FareCellCount) {
        tickets = fareStages(boarding, fare, stopCount);
        plan.mergedByStage = true;
    }
    plan.ticketNumbers = int(tickets.size());
    // Even the stages can be too many. That is no error: fareRecords still puts their numbers on
    // the stops and leaves only the cells out.
    if (tickets.size() > route::FareCellCount)
        plan.warnings << QStringLiteral("%1 fare stages are more than the %2 fare cells: tickets %3 to %1 are "
                                        "numbered on their stops but have no cell")
                             .arg(tickets.size())
                             .arg(route::FareCellCount)
                             .arg(route::FareCellCount + 1);
    return tickets;
}

// Makes one row per stop. Row r holds the stop's own ticket number, counted from 1, or 0 where no
// one boards, and under each ticket the fare for alighting there. With the tickets {0} and {1},
// the row of stop 2 gets the fares 0 to 2 and 1 to 2, and the row of stop 1 only the fare 0 to 1.
QList<route::FareRecord> fareRecords(const QStringList &names, const QList<QList<int>> &tickets, const FareMatrix &fare)
{
    const int n = int(names.size());
    std::vector<int> ticketOf(size_t(n), 0);
    for (qsizetype t = 0; t < tickets.size(); ++t)
        for (int b : tickets[t])
            ticketOf[size_t(b)] = int(t + 1);
    const int cells = int(qMin<qsizetype>(tickets.size(), route::FareCellCount));
    QList<route::FareRecord> records;
    for (int r = 0; r < n; ++r) {
        route::FareRecord rec;
        rec.Chimei = names[r];
        rec.SeiriNum = qint16(ticketOf[size_t(r)]);
        for (int t = 0; t < cells; ++t) {
            // The ticket's passengers boarded at its first stop before this one.
            const int from = tickets[t].first();
            // The first stop stands for its whole stage. The cell is left alone up to and
            // including that stop's row; beyond it a missing fare is written as 0.
            if (from < r)
                rec.Cols[size_t(t)] = qint16(fare[size_t(from)][size_t(r)].value_or(0));
        }
        records << rec;
    }
    return records;
}

// The greeting takes the place of the first stop, which is never announced as the next one, so n
// names give n records.
QList<sound::TapeRecord> announcements(const QString &headsign, const QStringList &names)
{
    QList<sound::TapeRecord> tape;
    tape << sound::TapeRecord{announcementText(boardingAnnouncement(headsign)), 0, 1};
    for (qsizetype r = 1; r < names.size(); ++r)
        tape << sound::TapeRecord{announcementText(QStringLiteral("次は、%1です。").arg(names[r])), 1, 2};
    return tape;
}

} // namespace

// Empty names are left out rather than joined, so the label has no double spaces: id 12 with only
// the long name "Harbour" gives "12 Harbour".
QString routeLabel(const Route &route)
{
    QStringList parts{route.id};
    for (const QString &name : {route.shortName, route.longName})
        if (!name.isEmpty())
            parts << name;
    if (!route.parentRouteId.isEmpty())
        parts << QStringLiteral("(parent route %1)").arg(route.parentRouteId);
    return parts.join(u' ');
}

// The index counts from 0, the number in messages from 1. A plan that ended early may have some
// fields filled, so callers must look at error first.
ImportPlan planImport(const Feed &feed, int patternIndex, const ImportOptions &options)
{
    ImportPlan plan;
    if (patternIndex < 0 || patternIndex >= feed.patterns.size()) {
        plan.error = QStringLiteral("there is no pattern %1").arg(patternIndex + 1);
        return plan;
    }
    const Pattern &pattern = feed.patterns[patternIndex];
    const Route &route = feed.routes[pattern.route];
    // first() is valid, as the loader makes a pattern only for a trip that it then adds to it.
    const Trip &trip = feed.trips[pattern.trips.first()];
    plan.pattern = patternIndex;
    plan.tripId = trip.id;
    plan.routeLabel = routeLabel(route);
    const Agency *agency = feed.agencyOf(route);
    plan.agencyName = agency ? agency->name : QString();

    const int n = int(pattern.stops.size());
    // Checked before names and fares are worked out, as the later steps rely on there being a last
    // stop and one before it.
    if (n < 2 || n > route::FareTableRows) {
        plan.error = QStringLiteral("trip %1 calls at %2 stops: a route holds 2 to %3")
                         .arg(trip.id)
                         .arg(n)
                         .arg(route::FareTableRows);
        return plan;
    }
    QStringList names;
    if (!nameStops(feed, pattern, options, plan, names))
        return plan;

    // Passengers board anywhere but at the last stop and where pickup_type says not.
    QList<int> boarding;
    // Leaves out the last stop and yields rising positions, which fareStages needs to compare
    // neighbours.
    for (int i = 0; i + 1 < n; ++i)
        if (pattern.stops[i].pickup)
            boarding << i;
    plan.boardingStops = int(boarding.size());
    FareMatrix fare;
    if (!findFares(feed, pattern, names, boarding, fare, plan))
        return plan;

    // While this argument is worked out, numberTickets also sets plan.ticketNumbers and
    // plan.mergedByStage and may add a warning.
    plan.records = fareRecords(names, numberTickets(boarding, fare, n, plan), fare);
    const QList<sound::TapeRecord> tape = announcements(plan.headsign, names);
    for (const sound::TapeRecord &t : tape)
        plan.announcements << t.TapeText;
    plan.fareBytes = route::encodeFareFile(plan.records);
    plan.tapeBytes = sound::encodeTapeFile(tape);
    return plan;
}

// Only ASCII digits pass, so full-width ones are refused. Leading zeros are allowed, as in "007".
bool isRouteNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Tries 1, 2, 3 and so on, up to the five digits that isRouteNumber allows; empty when all are
// taken. The number is not reserved, so writeImport looks again.
QString firstFreeRouteNumber(const QString &fareFolder)
{
    for (int n = 1; n <= 99999; ++n) {
        const QString route = QString::number(n);
        if (!QFileInfo::exists(route::fareFilePath(fareFolder, route)))
            return route;
    }
    return {};
}

// Goes through the refusals first, then makes the folders, then writes. An empty out.error means
// success, and alreadyThere sets apart the one refusal that overwrite would lift.
WrittenFiles writeImport(const ImportPlan &plan, const QString &fareFolder, const QString &tapeFolder,
                         const QString &routeNo, bool overwrite)
{
    WrittenFiles out;
    if (!plan.error.isEmpty()) {
        out.error = plan.error;
        return out;
    }
    if (!isRouteNumber(routeNo)) {
        out.error = QStringLiteral("the route number \"%1\" is not 1 to 5 digits").arg(routeNo);
        return out;
    }
    out.farePath = route::fareFilePath(fareFolder, routeNo);
    out.tapePath = sound::tapeFilePath(tapeFolder, route::routeFileStem(routeNo));
    if (!overwrite) {
        for (const QString &path : {out.farePath, out.tapePath})
            if (QFileInfo::exists(path)) {
                out.error = QStringLiteral("%1 is there already").arg(QDir::toNativeSeparators(path));
                out.alreadyThere = true;
                return out;
            }
    }
    // mkpath also succeeds for a folder that exists. An empty name is passed over, as it leaves
    // nothing to make.
    for (const QString &folder : {fareFolder, tapeFolder})
        if (!folder.isEmpty() && !QDir().mkpath(folder)) {
            out.error = QStringLiteral("%1: the folder cannot be made").arg(QDir::toNativeSeparators(folder));
            return out;
        }
    // Both are written aside first; each is renamed into place whole.
    QSaveFile fareFile(out.farePath), tapeFile(out.tapePath);
    // Nothing is committed until both are written: a return from here destroys both QSaveFiles
    // uncommitted, which drops the new data and leaves existing files as they were.
    for (auto [file, bytes] : {std::pair{&fareFile, &plan.fareBytes}, std::pair{&tapeFile, &plan.tapeBytes}}) {
        if (!file->open(QIODevice::WriteOnly) || file->write(*bytes) != bytes->size()) {
            out.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file->fileName()), file->errorString());
            return out;
        }
    }
    // commit() flushes what is still buffered, so a full disk may show only here.
    for (QSaveFile *file : {&fareFile, &tapeFile})
        if (!file->commit()) {
            out.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file->fileName()), file->errorString());
            return out;
        }
    return out;
}

// A plan with an error gives that message alone, without a final line break. The feed must be the
// one the plan was made from, as plan.pattern is an index into it.
QString importSummary(const Feed &feed, const ImportPlan &plan, const WrittenFiles *written)
{
    QStringList lines;
    if (!plan.error.isEmpty())
        return plan.error;
    const Pattern &pattern = feed.patterns[plan.pattern];
    // There is one record per stop, so the positions in a StopPair index the records directly.
    auto nameOf = [&](int i) { return plan.records[i].Chimei; };
    lines << QStringLiteral("agency: %1").arg(plan.agencyName.isEmpty() ? QStringLiteral("(none)") : plan.agencyName);
    if (!plan.agencyName.isEmpty())
        lines << QStringLiteral("ticket company: \"companies\": [\"%1\"] in a ticket plug-in").arg(plan.agencyName);
    lines << QStringLiteral("route: %1").arg(plan.routeLabel);
    lines << QStringLiteral("pattern %1: %2 trips, trip %3, bound for %4")
                 .arg(plan.pattern + 1)
                 .arg(pattern.trips.size())
                 .arg(plan.tripId, plan.headsign);
    lines << QStringLiteral("stops: %1 (%2 boarding)").arg(plan.records.size()).arg(plan.boardingStops);
    lines << QStringLiteral("ticket numbers: %1%2")
                 .arg(plan.ticketNumbers)
                 .arg(plan.mergedByStage ? QStringLiteral(" (by fare stage)") : QString());
    lines << QStringLiteral("fares: %1 found, %2 missing").arg(plan.faresFound).arg(plan.missing.size());
    for (const StopPair &p : plan.missing)
        lines << QStringLiteral("missing fare: %1 → %2").arg(nameOf(p.from), nameOf(p.to));
    for (const QString &w : plan.warnings)
        lines << QStringLiteral("warning: %1").arg(w);
    // Null means that nothing was written; after a failed write the paths are not listed either.
    if (written && written->error.isEmpty())
        for (const QString &path : {written->farePath, written->tapePath})
            lines << QStringLiteral("wrote: %1").arg(QDir::toNativeSeparators(path));
    return lines.join(u'\n') + u'\n';
}

} // namespace gtfs
