#include "placeholders.h"

#include <QRegularExpression>

namespace plugin {

namespace {

struct Name
{
    const char *name;
    Field field;
};

constexpr Name Names[] = {
    {"stop", Field::Stop},       {"date", Field::Date},           {"time", Field::Time},
    {"route", Field::Route},     {"ticket", Field::Ticket},       {"row", Field::Row},
    {"company", Field::Company}, {"companyno", Field::CompanyNo}, {"ymd", Field::Ymd},
};

QString digits(qint64 value, int width)
{
    if (value < 0)
        value = 0;
    if (width <= 0)
        return QString::number(value);
    qint64 mod = 1;
    for (int i = 0; i < width; ++i)
        mod *= 10;
    return QStringLiteral("%1").arg(value % mod, width, 10, QLatin1Char('0'));
}

} // namespace

bool isNumericField(Field f)
{
    return f == Field::Route || f == Field::Ticket || f == Field::Row || f == Field::CompanyNo || f == Field::Ymd;
}

bool Template::uses(Field f) const
{
    for (const Piece &p : pieces)
        if (p.field == f)
            return true;
    return false;
}

std::optional<Template> parseTemplate(const QString &text, QString *error)
{
    Template t;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            t.pieces.append(Piece{literal, std::nullopt, 0});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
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
        const QString inner = text.mid(i + 1, close - i - 1);
        static const QRegularExpression form(QStringLiteral("^([a-z]+)(?::([0-9]+))?$"));
        const auto m = form.match(inner);
        std::optional<Field> field;
        if (m.hasMatch())
            for (const Name &n : Names)
                if (m.captured(1) == QLatin1String(n.name))
                    field = n.field;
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
            width = m.captured(2).toInt(&ok);
            if (!ok || width < 1 || width > 9) {
                *error = QStringLiteral("the width of \"{%1}\" must be 1 to 9").arg(inner);
                return std::nullopt;
            }
        }
        flush();
        t.pieces.append(Piece{QString(), field, width});
        i = close;
    }
    flush();
    return t;
}

QString dateDigits(const QString &date)
{
    static const QRegularExpression mdy(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})$"));
    if (const auto m = mdy.match(date); m.hasMatch())
        return m.captured(3) + m.captured(1) + m.captured(2);
    if (const auto m = ymd.match(date); m.hasMatch())
        return m.captured(1) + m.captured(2) + m.captured(3);
    return QStringLiteral("00000000");
}

QString expand(const Template &t, const TicketArgs &a, const QStringList &companies)
{
    QString out;
    for (const Piece &p : t.pieces) {
        if (!p.field) {
            out += p.literal;
            continue;
        }
        const bool known = a.company >= 0 && a.company < companies.size();
        switch (*p.field) {
        case Field::Stop:
            out += a.stop;
            break;
        case Field::Date:
            out += a.date;
            break;
        case Field::Time:
            out += a.time;
            break;
        case Field::Company:
            out += known ? companies[a.company] : QString();
            break;
        case Field::Route:
            out += digits(a.route, p.width);
            break;
        case Field::Ticket:
            out += digits(a.ticket, p.width);
            break;
        case Field::Row:
            out += digits(a.row, p.width);
            break;
        case Field::CompanyNo:
            out += digits(known ? a.company + 1 : 0, p.width);
            break;
        case Field::Ymd: {
            const QString d = dateDigits(a.date);
            out += p.width > 0 ? d.right(p.width).rightJustified(p.width, u'0') : d;
            break;
        }
        }
    }
    return out;
}

} // namespace plugin
