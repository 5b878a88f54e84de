/*
 * Splits a byte stream into CSV records using one sliding buffer. readRecord() parses from
 * m_begin, and whenever the bytes run out inside a record, fill() reads more and the record is
 * parsed again from its start. Fields are kept as offsets from the record's start, so they survive
 * the buffer being moved or enlarged; only fields with doubled quotes are copied, to m_scratch.
 * start() must succeed before column() or next() is used, and views from field() last only until
 * the next record is read.
 */
#include "gtfs/csvreader.h"

#include "gtfs/feedsource.h"

#include <cstring>

namespace gtfs {
namespace {

constexpr qsizetype Chunk = 1 << 20;

// Used for header names only; spaces and tabs around data fields are kept.
std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace

CsvReader::CsvReader(ByteSource &source, const QString &fileName) : m_src(source), m_name(fileName) { }

QString CsvReader::where() const
{
    return QStringLiteral("%1 line %2: ").arg(m_name).arg(m_recordLine);
}

QString CsvReader::text(int column) const
{
    const std::string_view f = field(column);
    return QString::fromUtf8(f.data(), qsizetype(f.size()));
}

// Reaching the end of the source also returns true, with m_eof set, so that the caller parses the
// remaining bytes once more knowing that nothing follows. False means a read error or a call after
// the end.
bool CsvReader::fill()
{
    if (m_eof)
        return false;
    // The unfinished record slides to the front, so finished records do not take up space.
    if (m_begin > 0) {
        std::memmove(m_buf.data(), m_buf.data() + m_begin, size_t(m_end - m_begin));
        m_end -= m_begin;
        m_next -= m_begin;
        m_begin = 0;
    }
    // At least one Chunk must be free. With 100 bytes left over in a buffer of 1048576, only
    // 1048476 are free, so it doubles to 2097152.
    if (qsizetype(m_buf.size()) - m_end < Chunk)
        m_buf.resize(size_t(qMax<qsizetype>(qsizetype(m_buf.size()) * 2, m_end + Chunk)));
    const qint64 n = m_src.read(m_buf.data() + m_end, qint64(m_buf.size()) - m_end);
    if (n < 0) {
        m_error = QStringLiteral("%1: cannot be read: %2").arg(m_name, m_src.errorString());
        m_eof = true;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return true;
    }
    m_end += qsizetype(n);
    m_consumed += n;
    return true;
}

// Reads the quoted field whose opening quote is at `i` and moves `i` past
// its closing quote; Parse::Record when the field is whole.
CsvReader::Parse CsvReader::parseQuoted(qsizetype &i, int &lines)
{
    const char *b = m_buf.data();
    const qsizetype open = ++i;
    bool doubled = false;
    qsizetype close = -1;
    while (close < 0) {
        const void *q = i < m_end ? std::memchr(b + i, '"', size_t(m_end - i)) : nullptr;
        if (!q) {
            if (!m_eof)
                return Parse::NeedMore;
            m_error = where() + QStringLiteral("a quoted field is not closed");
            return Parse::Failed;
        }
        const qsizetype j = static_cast<const char *>(q) - b;
        // A quote in the last byte read may be the closing one or the first of a doubled pair;
        // only the next byte tells.
        if (j + 1 == m_end && !m_eof)
            return Parse::NeedMore;
        if (j + 1 < m_end && b[j + 1] == '"') {
            doubled = true;
            i = j + 2;
        } else {
            close = j;
            i = j + 1;
        }
    }
    for (qsizetype k = open; k < close; ++k)
        lines += b[k] == '\n';
    // Each pair is copied as one quote: "a""b" becomes a"b. The offset is taken first because
    // several fields of a record may share m_scratch.
    if (doubled) {
        const qsizetype at = qsizetype(m_scratch.size());
        for (qsizetype k = open; k < close; ++k) {
            m_scratch.push_back(b[k]);
            if (b[k] == '"')
                ++k;
        }
        m_fields.push_back({at, qsizetype(m_scratch.size()) - at, true});
    } else {
        m_fields.push_back({open - m_begin, close - open, false});
    }
    if (i < m_end && b[i] != ',' && b[i] != '\r' && b[i] != '\n') {
        m_error = where() + QStringLiteral("text follows a closing quote");
        return Parse::Failed;
    }
    return Parse::Record;
}

// Splits the record that begins at m_begin; `end` is where the next one
// begins, `lines` the line breaks inside quoted fields.
CsvReader::Parse CsvReader::parseRecord(qsizetype &end, int &lines)
{
    // After NeedMore this runs again from m_begin, so what the broken-off attempt collected must
    // go. The buffer pointer is fetched anew too, as fill() may have reallocated it.
    m_fields.clear();
    m_scratch.clear();
    lines = 0;
    const char *b = m_buf.data();
    qsizetype i = m_begin;
    for (;;) {
        if (i < m_end && b[i] == '"') {
            if (const Parse quoted = parseQuoted(i, lines); quoted != Parse::Record)
                return quoted;
        } else {
            const qsizetype start = i;
            while (i < m_end && b[i] != ',' && b[i] != '\n' && b[i] != '\r')
                ++i;
            if (i == m_end && !m_eof)
                return Parse::NeedMore;
            m_fields.push_back({start - m_begin, i - start, false});
        }
        // The last record needs no line break. After a final comma the loop has already added an
        // empty field, so "a," gives two fields.
        if (i == m_end) {
            end = i;
            return Parse::Record;
        }
        if (b[i] == ',') {
            ++i;
            continue;
        }
        if (b[i] == '\r') {
            // Ending the record at this CR would leave a following LF to be counted as a line of
            // its own.
            if (i + 1 == m_end && !m_eof)
                return Parse::NeedMore;
            i += (i + 1 < m_end && b[i + 1] == '\n') ? 2 : 1;
        } else {
            ++i;
        }
        end = i;
        return Parse::Record;
    }
}

bool CsvReader::readRecord()
{
    for (;;) {
        m_begin = m_next;
        if (m_begin == m_end && !m_eof && !fill())
            return false;
        // The end of the file leaves m_error empty, which is how callers tell it from a failure.
        if (m_begin == m_end && m_eof)
            return false;
        qsizetype end = 0;
        int lines = 0;
        m_recordLine = m_line;
        Parse p = parseRecord(end, lines);
        while (p == Parse::NeedMore) {
            if (!fill())
                return false;
            p = parseRecord(end, lines);
        }
        if (p == Parse::Failed)
            return false;
        m_line += 1 + lines;
        // Moved on before the blank test, so that skipping makes progress. A line holding just ""
        // is not blank but a record with one empty field.
        m_next = end;
        // A blank line holds no record.
        if (m_fields.size() == 1 && m_fields[0].length == 0 && !m_fields[0].scratch
            && (m_begin == m_end || m_buf[size_t(m_begin)] != '"'))
            continue;
        return true;
    }
}

bool CsvReader::start()
{
    // One read may return fewer than the three bytes the mark needs.
    while (m_end < 3 && !m_eof)
        if (!fill())
            return false;
    if (m_end >= 3 && std::memcmp(m_buf.data(), "\xEF\xBB\xBF", 3) == 0)
        m_next = 3;
    if (!readRecord()) {
        if (!failed())
            m_error = QStringLiteral("%1: the file is empty: it has no header line").arg(m_name);
        return false;
    }
    // The names are copied because the next record overwrites the fields and the buffer.
    m_header.clear();
    for (size_t c = 0; c < m_fields.size(); ++c)
        m_header.push_back(trimmed(field(int(c))));
    return true;
}

int CsvReader::column(std::string_view name) const
{
    // If a name occurs twice, the first column wins.
    for (size_t c = 0; c < m_header.size(); ++c)
        if (m_header[c] == name)
            return int(c);
    return -1;
}

bool CsvReader::next()
{
    if (!readRecord())
        return false;
    if (m_fields.size() != m_header.size()) {
        m_error =
            where() + QStringLiteral("%1 fields where the header has %2").arg(m_fields.size()).arg(m_header.size());
        return false;
    }
    return true;
}

} // namespace gtfs
