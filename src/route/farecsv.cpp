/*
 * Turns CSV text into route::FareRecord stops and back. When reading, parse decodes the bytes,
 * splitCsv cuts the text into records with their line numbers, checkHeader settles how many data
 * columns the other lines may have, and readRecord fills one stop per line. The helpers hand back
 * a problem as text and the first one ends the parse, with the stops read so far still in the
 * result, so look at the error before using the records.
 */
#include "farecsv.h"

#include "host/cp932.h"

namespace farecsv {
namespace {

const QString NameHeader = QStringLiteral("停留所名");
const QString TicketHeader = QStringLiteral("整理券番号");

// Splits RFC 4180 text into records of fields, remembering each record's
// first line number. Quoted fields may hold commas, quotes and line breaks.
struct CsvLine
{
    int lineNo;
    // Holds at least one field once stored, which is why readRecord may read fields[0] unchecked.
    QStringList fields;
};

bool splitCsv(const QString &text, QList<CsvLine> &out, QString &error)
{
    int line = 1;
    int recordLine = 1;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endRecord = [&] {
        fields << field;
        // A blank line holds no stop.
        if (!(fields.size() == 1 && fields.first().isEmpty() && !fieldStarted))
            out.append({recordLine, fields});
        fields.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one, and ++i steps over its second
                // half; a single one ends the quoted part. So "A""B" gives A"B.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // The CR of a CRLF is dropped here and the LF ends the record on the next turn; a CR
            // on its own stays in the field.
            continue;
        } else if (c == u'\n') {
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field += c;
        }
    }
    if (quoted) {
        error = QStringLiteral("line %1: a quoted field is not closed").arg(recordLine);
        return false;
    }
    // Picks up a last record that has no line break; after a final line break nothing is pending
    // and no record is added.
    if (!field.isEmpty() || !fields.isEmpty() || fieldStarted)
        endRecord();
    return true;
}

QString at(int line, int column)
{
    return QStringLiteral("line %1, column %2: ").arg(line).arg(column);
}

bool toInt16(const QString &text, qint16 &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    // Tested while still an int: cast first, 40000 would become -25536 and pass.
    if (!ok || v < -32768 || v > 32767)
        return false;
    value = qint16(v);
    return true;
}

// One character as text (QString::fromUcs4 would drop a U+FEFF).
QString charText(char32_t c)
{
    return QStringView(QChar::fromUcs4(c)).toString();
}

QString describe(char32_t c)
{
    return QStringLiteral("%1 (U+%2)").arg(charText(c), QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// Checks a stop name against code page 932; with `replace`, swaps the
// look-alikes in and notes each. Returns the error, or an empty text.
QString checkName(QString &name, int line, bool replace, QStringList &replaced)
{
    const QList<char32_t> changes = host::cp932Changes(name);
    // Each character is converted alone so that the message can name it. A bare ? as the result is
    // taken to mean that the code page has nothing for it, which is refused even with `replace`.
    for (char32_t c : changes) {
        const QByteArray bytes = host::toCp932(charText(c));
        if (bytes == "?")
            return at(line, 1)
                + QStringLiteral("the stop name \"%1\" has a character that code page 932 "
                                 "cannot hold: %2")
                      .arg(name, describe(c));
        const QString back = host::fromCp932(bytes);
        const QList<uint> backChars = back.toUcs4();
        const QString lookalike = backChars.size() == 1 ? describe(char32_t(backChars.first())) : back;
        if (!replace)
            return at(line, 1)
                + QStringLiteral("the stop name \"%1\" has %2, which code page 932 holds only "
                                 "as %3; write that, or build with --replace-lookalikes")
                      .arg(name, describe(c), lookalike);
        replaced << at(line, 1) + QStringLiteral("%1 written as %2").arg(describe(c), lookalike);
    }
    // With changes present, this is reached only when `replace` is set and none of them was
    // refused, so one trip there and back swaps them all.
    if (!changes.isEmpty())
        name = host::fromCp932(host::toCp932(name));
    return {};
}

// Only names with a comma, a quote or a line break are wrapped: A,"B" becomes "A,""B""".
QString quoteField(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// The header names the stop and ticket columns, then the data columns in
// order; the error, or an empty text.
QString checkHeader(const CsvLine &header)
{
    if (header.fields.size() < 2 || header.fields[0].trimmed() != NameHeader
        || header.fields[1].trimmed() != TicketHeader)
        return QStringLiteral("line %1: the header must begin with %2,%3")
            .arg(header.lineNo)
            .arg(NameHeader, TicketHeader);
    // 150 data columns make 152 fields, so the first one too many is column 153, hence the + 3 in
    // the message.
    const int dataColumns = int(header.fields.size()) - 2;
    if (dataColumns > route::DataColumns)
        return at(header.lineNo, route::DataColumns + 3)
            + QStringLiteral("there are only %1 data columns").arg(route::DataColumns);
    for (int c = 0; c < dataColumns; ++c) {
        if (header.fields[c + 2].trimmed() != QString::number(c + 1))
            return at(header.lineNo, c + 3) + QStringLiteral("expected the column number %1").arg(c + 1);
    }
    return {};
}

// One stop's line: its name, 整理券 number and fares; the error, or an empty
// text.
QString readRecord(const CsvLine &line, bool replaceLookalikes, QStringList &replaced, route::FareRecord &rec)
{
    rec.Chimei = line.fields[0];
    if (QString error = checkName(rec.Chimei, line.lineNo, replaceLookalikes, replaced); !error.isEmpty())
        return error;
    // Measured after checkName, so that the limit applies to the name as it will be stored,
    // look-alikes included.
    if (host::LenB_ASCII(rec.Chimei) > 0xFFFF)
        return at(line.lineNo, 1) + QStringLiteral("the stop name is too long");
    // The caller must have limited the line to 152 fields: c = 2 fills Cols[0] and c = 151 fills
    // Cols[149], the last one. Fields the line leaves out keep the zeros of a new record.
    for (int c = 1; c < line.fields.size(); ++c) {
        qint16 v = 0;
        if (!toInt16(line.fields[c], v))
            return at(line.lineNo, c + 1)
                + QStringLiteral("\"%1\" is not a whole number from -32768 to 32767").arg(line.fields[c]);
        if (c == 1)
            rec.SeiriNum = v;
        else
            rec.Cols[size_t(c - 2)] = v;
    }
    return {};
}

} // namespace

ParseResult parse(const QByteArray &utf8, bool replaceLookalikes)
{
    ParseResult result;
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    // Decoding puts U+FFFD in place of bytes it cannot read. If the file does not hold that
    // character itself (EF BF BD), its presence proves such bytes.
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD")) {
        result.error = QStringLiteral("the file is not UTF-8 text");
        return result;
    }

    QList<CsvLine> lines;
    if (!splitCsv(text, lines, result.error))
        return result;
    if (lines.isEmpty()) {
        result.error = QStringLiteral("line 1: the header line is missing");
        return result;
    }
    result.error = checkHeader(lines.first());
    if (!result.error.isEmpty())
        return result;
    const int dataColumns = int(lines.first().fields.size()) - 2;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const CsvLine &line = lines[i];
        if (result.records.size() == route::FareTableRows) {
            result.error =
                QStringLiteral("line %1: a route holds at most %2 stops").arg(line.lineNo).arg(route::FareTableRows);
            return result;
        }
        // A line may be shorter than the header but not longer: with three data columns in the
        // header, a sixth field is refused at column 6.
        if (line.fields.size() > dataColumns + 2) {
            result.error = at(line.lineNo, dataColumns + 3) + QStringLiteral("more fields than the header names");
            return result;
        }
        route::FareRecord rec;
        result.error = readRecord(line, replaceLookalikes, result.replaced, rec);
        if (!result.error.isEmpty())
            return result;
        result.records.append(rec);
    }
    return result;
}

// The numbers need no quoting, so only the name goes through quoteField; no byte order mark is
// written.
QByteArray write(const QList<route::FareRecord> &records)
{
    QString out = NameHeader + u',' + TicketHeader;
    for (int c = 1; c <= route::DataColumns; ++c)
        out += u',' + QString::number(c);
    out += QStringLiteral("\r\n");
    for (const route::FareRecord &rec : records) {
        out += quoteField(rec.Chimei) + u',' + QString::number(rec.SeiriNum);
        for (qint16 v : rec.Cols)
            out += u',' + QString::number(v);
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace farecsv
