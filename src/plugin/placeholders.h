#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace plugin {

// What one stop hands the ticket: the arguments of the drawing call.
struct TicketArgs
{
    QString stop;
    QString date;
    QString time;
    qint32 route = 0;
    qint16 ticket = 0;
    qint16 row = 0;
    qint16 company = -1; // index into the company list, -1 for none
};

enum class Field {
    Stop,
    Date,
    Time,
    Route,
    Ticket,
    Row,
    Company,
    CompanyNo,
    Ymd,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Era,
    EraYear,
    Youbi,
};

// One piece of a template: literal text, or a field with an optional fixed
// width (numbers only: zero-padded).
struct Piece
{
    QString literal;
    std::optional<Field> field;
    int width = 0;
};

struct Template
{
    QList<Piece> pieces;
    bool uses(Field f) const;
};

// Parses "{ticket:3}…" ({{ and }} stand for braces). Empty with `error`
// set when a placeholder is unknown, malformed or has a width it cannot take.
std::optional<Template> parseTemplate(const QString &text, QString *error);

bool isNumericField(Field f);
bool isDateField(Field f);
bool isTimeField(Field f);

// The template filled in for one stop. A number wider than its placeholder's
// width is written in full (the ticket shows the route as configured); when
// `tooWide` is given it is set, so that a bar code of fixed length can refuse.
QString expand(const Template &t, const TicketArgs &args, const QStringList &companies, bool *tooWide = nullptr);

// The date of the date text: both forms the board passes (mm-dd-yyyy for the
// system date, yyyy/mm/dd for the fixed date) are understood; anything else
// gives an invalid date.
QDate parseTicketDate(const QString &date);
QTime parseTicketTime(const QString &time);

// The date text as eight digits yyyymmdd, zeros when it is not a date.
QString dateDigits(const QString &date);

// The Japanese era of a date (元号: 令和, 平成, 昭和, 大正, 明治) and the
// year within it; an empty name and the western year before 明治.
struct EraYear
{
    QString name;
    int year = 0;
};
EraYear japaneseEra(const QDate &date);

// 月 … 日 for Monday … Sunday.
QString youbi(const QDate &date);

} // namespace plugin
