/*
 * Splits a ticket template into literal texts and fields, and fills it in for one stop.
 * parseTemplate walks the text once and hands what stands between braces to placeholder, which
 * looks the name up in Names. expand then writes each piece by its kind: numbers through
 * fieldNumber and digits, words through fieldWords. Date and time arrive as text and are parsed
 * again here; when they cannot be read, the numbers taken from them become zeros, not an error.
 */
#include "placeholders.h"

#include <QRegularExpression>

#include <algorithm>

namespace plugin {

namespace {

struct Name
{
    const char *name;
    Field field;
};

// Names must be small letters only, since the pattern in placeholder accepts nothing else.
constexpr Name Names[] = {
    {"stop", Field::Stop},     {"date", Field::Date},   {"time", Field::Time},       {"route", Field::Route},
    {"ticket", Field::Ticket}, {"row", Field::Row},     {"company", Field::Company}, {"companyno", Field::CompanyNo},
    {"ymd", Field::Ymd},       {"yyyy", Field::Year},   {"mm", Field::Month},        {"dd", Field::Day},
    {"hh", Field::Hour},       {"mi", Field::Minute},   {"ss", Field::Second},       {"era", Field::Era},
    {"eyy", Field::EraYear},   {"youbi", Field::Youbi},
};

// A number as text, zero-padded to the width; a longer one is written in full.
QString digits(qint64 value, int width, bool *tooWide)
{
    // A negative value is written as 0. With width 3, 7 gives "007", while 1234 stays whole and
    // sets `tooWide`.
    const QString s = QString::number(std::max<qint64>(value, 0));
    // The flag is set but never cleared, so it gathers over all pieces of a template; the caller
    // starts it at false.
    if (width > 0 && s.size() > width && tooWide)
        *tooWide = true;
    return width > 0 ? s.rightJustified(width, u'0') : s;
}

struct Era
{
    const char16_t *name;
    QDate first;
};

} // namespace

// Decides which fields may take a width and which go to fieldNumber. A new number field belongs
// both here and there, or expand treats it as words.
bool isNumericField(Field f)
{
    switch (f) {
    case Field::Route:
    case Field::Ticket:
    case Field::Row:
    case Field::CompanyNo:
    case Field::Ymd:
    case Field::Year:
    case Field::Month:
    case Field::Day:
    case Field::Hour:
    case Field::Minute:
    case Field::Second:
    case Field::EraYear:
        return true;
    default:
        return false;
    }
}

// Covers everything derived from the date text, the era and the weekday included, not just the
// date itself.
bool isDateField(Field f)
{
    switch (f) {
    case Field::Date:
    case Field::Ymd:
    case Field::Year:
    case Field::Month:
    case Field::Day:
    case Field::Era:
    case Field::EraYear:
    case Field::Youbi:
        return true;
    default:
        return false;
    }
}

bool isTimeField(Field f)
{
    return f == Field::Time || f == Field::Hour || f == Field::Minute || f == Field::Second;
}

bool Template::uses(Field f) const
{
    // A literal piece has an empty `field`, which equals no Field value.
    for (const Piece &p : pieces)
        if (p.field == f)
            return true;
    return false;
}

namespace {

// The placeholder between the braces: a name, with a width after a colon
// for a number.
std::optional<Piece> placeholder(const QString &inner, QString *error)
{
    static const QRegularExpression form(QStringLiteral("^([a-z]+)(?::([0-9]+))?$"));
    const auto m = form.match(inner);
    std::optional<Field> field;
    if (m.hasMatch())
        for (const Name &n : Names)
            if (m.captured(1) == QLatin1String(n.name))
                field = n.field;
    // A malformed text and a well-formed but unlisted name both leave `field` empty and share this
    // message.
    if (!field) {
        *error = QStringLiteral("unknown placeholder \"{%1}\"").arg(inner);
        return std::nullopt;
    }
    int width = 0;
    if (m.hasCaptured(2)) {
        if (!isNumericField(*field)) {
            *error = QStringLiteral("\"{%1}\" is not a number and takes no width").arg(inner);
            return std::nullopt;
        }
        bool ok = false;
        // The pattern admits any count of digits; toInt clears `ok` when they exceed an int, and
        // the range message covers that too.
        width = m.captured(2).toInt(&ok);
        if (!ok || width < 1 || width > 9) {
            *error = QStringLiteral("the width of \"{%1}\" must be 1 to 9").arg(inner);
            return std::nullopt;
        }
    }
    return Piece{QString(), field, width};
}

} // namespace

std::optional<Template> parseTemplate(const QString &text, QString *error)
{
    Template t;
    QString literal;
    // Called only before a field and at the end, so text and doubled braces next to each other
    // form one piece, and no empty literal arises.
    auto flush = [&] {
        if (!literal.isEmpty())
            t.pieces.append(Piece{literal, std::nullopt, 0});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A placeholder's own closing brace is skipped further down, so one met here stands
        // outside any placeholder.
        if (c == u'}') {
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                literal += c;
                ++i;
                continue;
            }
            *error = QStringLiteral("a lone \"}\" at character %1 (write \"}}\" for a brace)").arg(i + 1);
            return std::nullopt;
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) {
            *error = QStringLiteral("placeholder at character %1 has no closing \"}\"").arg(i + 1);
            return std::nullopt;
        }
        // In "No {ticket:3}" the brace is at 3 and `close` at 12, so the 8 characters "ticket:3"
        // are passed on.
        const std::optional<Piece> piece = placeholder(text.mid(i + 1, close - i - 1), error);
        if (!piece)
            return std::nullopt;
        flush();
        t.pieces.append(*piece);
        // The loop's own step then moves past the closing brace.
        i = close;
    }
    flush();
    return t;
}

QDate parseTicketDate(const QString &date)
{
    static const QRegularExpression mdy(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})$"));
    // Form alone is not enough: 02-30-2024 matches, but QDate makes an invalid date of it, the
    // same result as for no match.
    if (const auto m = mdy.match(date); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (const auto m = ymd.match(date); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

QTime parseTicketTime(const QString &time)
{
    static const QRegularExpression hms(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
    if (const auto m = hms.match(time); m.hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QTime();
}

QString dateDigits(const QString &date)
{
    const QDate d = parseTicketDate(date);
    // "12-31-2024" becomes "20241231".
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
}

EraYear japaneseEra(const QDate &date)
{
    // Each era begins on the day of its 改元, so that 2019/04/30 is still 平成.
    static const Era eras[] = {
        {u"令和", QDate(2019, 5, 1)},  {u"平成", QDate(1989, 1, 8)},   {u"昭和", QDate(1926, 12, 25)},
        {u"大正", QDate(1912, 7, 30)}, {u"明治", QDate(1868, 10, 23)},
    };
    if (!date.isValid())
        return {};
    // Newest first, so the first start not after the date wins. Years count by the calendar from
    // 1: 1989/01/07 is 昭和 1989 - 1926 + 1 = 64, and the next day is 平成 1.
    for (const Era &e : eras)
        if (date >= e.first)
            return {QString::fromUtf16(e.name), date.year() - e.first.year() + 1};
    return {QString(), date.year()};
}

QString youbi(const QDate &date)
{
    static const char16_t days[] = u"月火水木金土日";
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus 1.
    return date.isValid() ? QString(QChar(days[date.dayOfWeek() - 1])) : QString();
}

namespace {

// A field written as a number, before its padding.
qint64 fieldNumber(Field f, const TicketArgs &a, const QDate &date, const QTime &time, bool knownCompany)
{
    switch (f) {
    case Field::Route:
        return a.route;
    case Field::Ticket:
        return a.ticket;
    case Field::Row:
        return a.row;
    case Field::CompanyNo:
        // The index counts from 0 and the ticket from 1, which leaves 0 for no company.
        return knownCompany ? a.company + 1 : 0;
    case Field::Year:
        return date.isValid() ? date.year() : 0;
    case Field::Month:
        return date.isValid() ? date.month() : 0;
    case Field::Day:
        return date.isValid() ? date.day() : 0;
    case Field::Hour:
        return time.isValid() ? time.hour() : 0;
    case Field::Minute:
        return time.isValid() ? time.minute() : 0;
    case Field::Second:
        return time.isValid() ? time.second() : 0;
    case Field::EraYear:
        return japaneseEra(date).year;
    // Field::Ymd is numeric too, but expand writes it without calling this.
    default:
        return 0;
    }
}

// A field written as words.
QString fieldWords(Field f, const TicketArgs &a, const QDate &date, const QStringList &companies, bool knownCompany)
{
    switch (f) {
    case Field::Stop:
        return a.stop;
    case Field::Date:
        return a.date;
    case Field::Time:
        return a.time;
    case Field::Company:
        // `knownCompany` guards the index; -1 or one past the list gives an empty text.
        return knownCompany ? companies[a.company] : QString();
    case Field::Era:
        return japaneseEra(date).name;
    case Field::Youbi:
        return youbi(date);
    default:
        return {};
    }
}

} // namespace

QString expand(const Template &t, const TicketArgs &a, const QStringList &companies, bool *tooWide)
{
    QString out;
    const QDate date = parseTicketDate(a.date);
    const QTime time = parseTicketTime(a.time);
    const bool known = a.company >= 0 && a.company < companies.size();
    for (const Piece &p : t.pieces) {
        // Field::Ymd must be caught before the general number case. Its width is at least 8, so an
        // unreadable date shows as 00000000 and not as a single 0.
        if (!p.field)
            out += p.literal;
        else if (*p.field == Field::Ymd)
            out += digits(dateDigits(a.date).toLongLong(), std::max(p.width, 8), tooWide);
        else if (isNumericField(*p.field))
            out += digits(fieldNumber(*p.field, a, date, time, known), p.width, tooWide);
        else
            out += fieldWords(*p.field, a, date, companies, known);
    }
    return out;
}

} // namespace plugin
