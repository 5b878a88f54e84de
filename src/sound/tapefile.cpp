#include "sound/tapefile.h"

#include "host/cp932.h"

#include <QIODevice>

#include <optional>

namespace sound {
namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// Fields one after another, as the announcement reader takes them: a comma
// or a line end closes a field, blanks around an unquoted field are not
// part of it, and a quoted field runs to the next double quote.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray &bytes) : m_b(bytes) { }

    bool atEnd() const { return m_pos >= m_b.size(); }

    // Nothing but blanks and line ends is left: no record begins here.
    bool onlyBlankLeft() const
    {
        for (qsizetype i = m_pos; i < m_b.size(); ++i) {
            const char c = m_b[i];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                return false;
        }
        return true;
    }

    std::optional<QByteArray> next(QString &error)
    {
        skipBlanks();
        if (atEnd()) {
            error = QStringLiteral("the file ends inside a record");
            return std::nullopt;
        }
        QByteArray field;
        if (m_b[m_pos] == '"') {
            const qsizetype close = m_b.indexOf('"', m_pos + 1);
            if (close < 0) {
                error = QStringLiteral("a quoted text has no closing quote");
                return std::nullopt;
            }
            field = m_b.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            while (!atEnd() && (m_b[m_pos] == ' ' || m_b[m_pos] == '\t'))
                ++m_pos;
            if (!atEnd() && m_b[m_pos] != ',' && !atLineEnd()) {
                error = QStringLiteral("text follows a quoted field");
                return std::nullopt;
            }
        } else {
            const qsizetype start = m_pos;
            while (!atEnd() && m_b[m_pos] != ',' && !atLineEnd())
                ++m_pos;
            field = m_b.mid(start, m_pos - start);
            while (field.endsWith(' ') || field.endsWith('\t'))
                field.chop(1);
        }
        // The delimiter belongs to this field.
        m_afterComma = !atEnd() && m_b[m_pos] == ',';
        if (!atEnd())
            m_pos += m_afterComma ? 1 : 2;
        return field;
    }

private:
    bool atLineEnd() const { return m_b[m_pos] == '\r' && m_pos + 1 < m_b.size() && m_b[m_pos + 1] == '\n'; }
    void skipBlanks()
    {
        // A blank line before a field adds nothing to it; a line end right
        // after a comma closes an empty field.
        while (!atEnd()) {
            const char c = m_b[m_pos];
            if (c == ' ' || c == '\t')
                ++m_pos;
            else if (atLineEnd() && !m_afterComma)
                m_pos += 2;
            else
                break;
        }
    }

    const QByteArray &m_b;
    qsizetype m_pos = 0;
    bool m_afterComma = false;
};

std::optional<qint16> flagValue(const QByteArray &field)
{
    // An empty number field reads as 0.
    if (field.isEmpty())
        return qint16(0);
    bool ok = false;
    const int v = field.toInt(&ok, 10);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return qint16(v);
}

int countLines(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return 0;
    int lines = int(bytes.count("\r\n"));
    if (!bytes.endsWith("\r\n"))
        ++lines; // the last line has no line end
    return lines;
}

} // namespace

TapeFileContents parseTapeFile(const QByteArray &bytes)
{
    TapeFileContents out;
    out.lineCount = countLines(bytes);
    if (out.lineCount == 0) {
        out.error = QStringLiteral("the file has no line");
        return out;
    }
    // The format is code page 932, but today's editors write UTF-8 and mark
    // it with a byte-order mark; no Shift_JIS text begins with those bytes.
    const bool utf8 = bytes.startsWith(kUtf8Bom);
    const QByteArray body = utf8 ? bytes.mid(kUtf8Bom.size()) : bytes;
    FieldReader reader(body);
    while (!reader.atEnd() && !reader.onlyBlankLeft()) {
        if (out.records.size() == out.lineCount) {
            out.error = QStringLiteral("more records than lines");
            return out;
        }
        TapeRecord rec;
        const auto text = reader.next(out.error);
        if (!text)
            return out;
        const auto link = reader.next(out.error);
        if (!link)
            return out;
        const auto chime = reader.next(out.error);
        if (!chime)
            return out;
        const auto linkFlag = flagValue(*link);
        const auto chimeFlag = flagValue(*chime);
        if (!linkFlag || !chimeFlag) {
            out.error = QStringLiteral("record %1: a flag is not a 16-bit integer").arg(out.records.size() + 1);
            return out;
        }
        rec.TapeText = utf8 ? QString::fromUtf8(*text) : host::fromCp932(*text);
        rec.LinkFlag = *linkFlag;
        rec.ChimeFlag = *chimeFlag;
        out.records.append(rec);
    }
    return out;
}

TapeFileContents readTapeFile(QIODevice &device)
{
    const QByteArray bytes = device.read(kMaxTapeFileBytes + 1);
    if (bytes.size() > kMaxTapeFileBytes) {
        TapeFileContents out;
        out.error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxTapeFileBytes);
        return out;
    }
    if (!device.isSequential() && device.pos() != device.size()) {
        TapeFileContents out;
        out.error = QStringLiteral("the file cannot be read: %1").arg(device.errorString());
        return out;
    }
    return parseTapeFile(bytes);
}

QByteArray encodeTapeFile(const QList<TapeRecord> &records)
{
    QByteArray out;
    for (const TapeRecord &r : records) {
        const bool quote = r.TapeText.contains(QLatin1Char(','));
        const QByteArray text = host::toCp932(r.TapeText);
        out += quote ? '"' + text + '"' : text;
        out += ',' + QByteArray::number(r.LinkFlag) + ',' + QByteArray::number(r.ChimeFlag) + "\r\n";
    }
    return out;
}

QString tapeFilePath(const QString &folder, const QString &route)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + route + QStringLiteral("tp.csv");
}

} // namespace sound
