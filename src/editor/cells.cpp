/*
 * Turns cell text into checked values, moves blocks of cells to and from clipboard text, and works
 * out fares by stage. checkCell yields either a value or a refusal to show the user, and
 * setCellValue stores without checking again, so it relies on that call having come first.
 */
#include "cells.h"

#include "host/cp932.h"

#include <QRegularExpression>

namespace editor {
namespace {

// A character beyond U+FFFF comes out as a surrogate pair, so one code point may give a string of
// length 2.
QString charText(char32_t c)
{
    return QStringView(QChar::fromUcs4(c)).toString();
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// An empty result means the name is accepted. Only the first character that would change is
// reported, so a name with several needs several corrections.
QString nameRefusal(const QString &name)
{
    const QList<char32_t> changes = host::cp932Changes(name);
    if (!changes.isEmpty()) {
        const char32_t c = changes.first();
        const QByteArray bytes = host::toCp932(charText(c));
        // A lone "?" is taken to mean that the code page has no such character; any other bytes
        // are a lookalike, decoded again for the message.
        if (bytes == "?")
            return QStringLiteral("「%1」(%2)はShift_JIS(コードページ932)にない文字です。")
                .arg(charText(c), codePoint(c));
        return QStringLiteral("「%1」(%2)はShift_JIS(コードページ932)では「%3」になってしまいます。"
                              "「%3」と入力してください。")
            .arg(charText(c), codePoint(c), host::fromCp932(bytes));
    }
    if (host::LenB_ASCII(name) > 0xFFFF)
        return QStringLiteral("停留所名が長すぎます(65535バイトまで)。");
    return {};
}

} // namespace

// Table column 4 is data column 3 and gets two lines, "3" over "運賃3".
QString columnHeader(int column)
{
    if (column == NameColumn)
        return QStringLiteral("停留所名");
    if (column == TicketColumn)
        return QStringLiteral("整理券番号");
    const int n = dataColumnOf(column);
    // The first 24 columns are what the board's 24 fare cells show.
    return n <= route::FareCellCount ? QStringLiteral("%1\n運賃%1").arg(n) : QString::number(n);
}

QString columnToolTip(int column)
{
    const int n = dataColumnOf(column);
    if (n == 0)
        return columnHeader(column);
    if (n <= route::FareCellCount)
        return QStringLiteral("データ列%1: 運賃表示器の%1番目の運賃表示").arg(n);
    return QStringLiteral("データ列%1").arg(n);
}

QVariant cellValue(const EditorRow &row, int column)
{
    if (column == NameColumn)
        return row.record.Chimei;
    if (column == TicketColumn)
        return int(row.record.SeiriNum);
    return int(row.record.col(dataColumnOf(column)));
}

void setCellValue(EditorRow &row, int column, const QVariant &value)
{
    if (column == NameColumn) {
        const QString name = value.toString();
        // Entering the same name again must not drop the file's bytes, or saving would no longer
        // write them back as they were.
        if (name != row.record.Chimei) {
            row.record.Chimei = name;
            row.nameBytes.reset();
        }
    } else if (column == TicketColumn) {
        row.record.SeiriNum = qint16(value.toInt());
    } else {
        // Cols counts from 0: table column 2 is data column 1, stored in Cols[0].
        row.record.Cols[size_t(dataColumnOf(column) - 1)] = qint16(value.toInt());
    }
}

CellCheck checkCell(int column, const QString &text)
{
    if (column == NameColumn) {
        const QString refusal = nameRefusal(text);
        return refusal.isEmpty() ? CellCheck{text, {}} : CellCheck{{}, refusal};
    }
    // Full-width digits and minus, as an input method types them, are the same number.
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    // Emptying a number cell stores 0; these cells have no blank state.
    if (t.isEmpty())
        return {0, {}};
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return {{}, QStringLiteral("「%1」は数値ではありません。").arg(text.trimmed())};
    if (v < -32768 || v > 32767)
        return {{}, QStringLiteral("「%1」は-32768～32767の範囲にありません。").arg(text.trimmed())};
    return {int(v), {}};
}

QString toTsv(const QList<QStringList> &block)
{
    QString out;
    for (const QStringList &row : block) {
        QStringList fields;
        for (const QString &f : row) {
            if (f.contains(u'\t') || f.contains(u'\n') || f.contains(u'\r') || f.contains(u'"')) {
                QString q = f;
                // Quotes inside a quoted field are doubled: a"b is written as "a""b".
                q.replace(u'"', QStringLiteral("\"\""));
                fields << u'"' + q + u'"';
            } else {
                fields << f;
            }
        }
        out += fields.join(u'\t') + u'\n';
    }
    return out;
}

// Reads the text in one pass. Inside quotes, tabs and line ends belong to the field; outside they
// end a field or a row.
QList<QStringList> fromTsv(const QString &text)
{
    QList<QStringList> out;
    QStringList row;
    QString field;
    bool quoted = false;
    // Tells a final line end from a further row: "a" with a line feed is one row, while a second
    // line feed adds a row holding one empty field.
    bool rowStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        rowStarted = true;
        // A quote opens a quoted field only at its start; in 5"x it is an ordinary character.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u'\t') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // The line feed that follows ends the row; a carriage return alone ends it itself.
            continue;
        } else if (c == u'\n' || c == u'\r') {
            row << field;
            out << row;
            row.clear();
            field.clear();
            rowStarted = false;
        } else {
            field += c;
        }
    }
    // The last line needs no line end.
    if (rowStarted || quoted) {
        row << field;
        out << row;
    }
    return out;
}

// With fares 170, 190 and step 20, two stops cost 190 and four cost 190 + 20 * 2 = 230.
int FareStages::fareFor(int stops) const
{
    if (fares.isEmpty() || stops <= 0)
        return 0;
    if (stops <= fares.size())
        return fares[stops - 1];
    return fares.last() + step * (stops - int(fares.size()));
}

// One bad entry rejects the whole list; text without entries gives an empty list, for which
// fareFor answers 0.
std::optional<QList<int>> parseFareList(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,、，]+"));
    QList<int> out;
    const QString t = text.normalized(QString::NormalizationForm_KC);
    for (const QString &part : t.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (!ok || v < -32768 || v > 32767)
            return std::nullopt;
        out << v;
    }
    return out;
}

StageFill fillFareStages(QList<EditorRow> &rows, int dataColumn, const FareStages &stages, QString *refusal)
{
    qsizetype boarding = -1;
    // The search stops at the first match, so a later stop with the same ticket number does not
    // count.
    for (qsizetype r = 0; r < rows.size() && boarding < 0; ++r)
        if (rows[r].record.SeiriNum == dataColumn)
            boarding = r;
    if (boarding < 0) {
        if (refusal)
            *refusal = QStringLiteral("整理券番号%1の停留所がありません。").arg(dataColumn);
        return StageFill::NoBoardingStop;
    }
    // All fares are worked out before the first cell is written; a refusal halfway therefore
    // leaves the rows untouched.
    QList<qint16> fares;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const qint64 fare = r <= boarding ? 0 : stages.fareFor(int(r - boarding));
        if (fare < -32768 || fare > 32767) {
            if (refusal)
                *refusal = QStringLiteral("%1行目の運賃%2が-32768～32767の範囲にありません。").arg(r + 1).arg(fare);
            return StageFill::OutOfRange;
        }
        fares << qint16(fare);
    }
    for (qsizetype r = 0; r < rows.size(); ++r)
        rows[r].record.Cols[size_t(dataColumn - 1)] = fares[r];
    return StageFill::Filled;
}

std::optional<qint16> doubledFare(qint16 value)
{
    if (value == -1)
        return value;
    const int doubled = 2 * int(value);
    // 16383 still doubles to 32766; 16384 would give 32768 and has no result.
    if (doubled < -32768 || doubled > 32767)
        return std::nullopt;
    return qint16(doubled);
}

} // namespace editor
