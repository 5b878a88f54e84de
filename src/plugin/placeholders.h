#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

enum class Field { Stop, Date, Time, Route, Ticket, Row, Company, CompanyNo, Ymd };

// One piece of a template: literal text, or a field with an optional fixed
// width (numbers only: zero-padded, the lowest digits when longer).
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

// The template filled in for one stop.
QString expand(const Template &t, const TicketArgs &args, const QStringList &companies);

// The date text as eight digits yyyymmdd: both forms the board passes
// (mm-dd-yyyy and yyyy/mm/dd) are understood, anything else gives zeros.
QString dateDigits(const QString &date);

} // namespace plugin
