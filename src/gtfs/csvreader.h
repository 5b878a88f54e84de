#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace gtfs {

class ByteSource;

// Reads one CSV file of a feed (RFC 4180: quoted fields with commas, doubled
// quotes and line breaks; CR LF or LF; a UTF-8 byte-order mark) record by
// record, in chunks, so that a large stop_times.txt is never held whole.
// Every record must have as many fields as the header.
class CsvReader
{
public:
    CsvReader(ByteSource &source, const QString &fileName);

    // Reads the header line; false with error() for an empty or broken file.
    bool start();
    // The index of a header column, -1 when the file has none of that name.
    int column(std::string_view name) const;

    // The next record; false at the end of the file or on an error.
    bool next();
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // A field of the current record as UTF-8 bytes; empty for column -1.
    std::string_view field(int column) const
    {
        if (column < 0 || size_t(column) >= m_fields.size())
            return {};
        const Span &s = m_fields[size_t(column)];
        return {(s.scratch ? m_scratch.data() : m_buf.data() + m_begin) + s.offset, size_t(s.length)};
    }
    QString text(int column) const;
    // The line the current record starts on, from 1.
    int line() const { return m_recordLine; }
    // "stops.txt line 12: " for messages about the current record.
    QString where() const;
    // Bytes taken from the source so far.
    qint64 consumed() const { return m_consumed; }
    const QString &fileName() const { return m_name; }

private:
    enum class Parse { Record, NeedMore, Failed };
    struct Span
    {
        qsizetype offset; // from the record's start, or into m_scratch
        qsizetype length;
        bool scratch;
    };
    bool readRecord();
    Parse parseRecord(qsizetype &end, int &lines);
    Parse parseQuoted(qsizetype &i, int &lines);
    bool fill();

    ByteSource &m_src;
    QString m_name;
    std::vector<char> m_buf;
    qsizetype m_begin = 0; // the current record
    qsizetype m_end = 0; // end of the bytes read
    bool m_eof = false;
    qint64 m_consumed = 0;
    int m_line = 1; // the line of the next record
    int m_recordLine = 0;
    std::vector<Span> m_fields;
    std::string m_scratch;
    std::vector<std::string> m_header;
    qsizetype m_next = 0; // where the next record begins
    QString m_error;
};

} // namespace gtfs
