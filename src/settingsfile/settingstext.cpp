/*
 * Turns a settings image into text with one "name value" line for each field, and such text back
 * into an image. Both directions walk visitSettingsFields(), which supplies the names. When
 * reading, the lines are first gathered by name, so their order does not matter; Filler then looks
 * up each field and marks its entry as used, and an entry left unmarked is reported as unknown.
 * The printed text is made to read back to the same bytes, so quoted() and unquote() must change
 * together.
 */
#include "settingstext.h"

#include "host/cp932.h"

#include <QHash>
#include <QStringList>

#include <limits>

namespace settings {
namespace {

// A text's bytes in double quotes, so that every byte comes back: a
// backslash, a double quote and the control characters (a line break in a
// stored path) are escaped, and so is each byte that code page 932 gives no
// character of its own (a lone 80, A0, FD to FF, a lead byte without its
// trail), as \xHH.
QString quoted(const QByteArray &bytes)
{
    QString out(QLatin1Char('"'));
    // Always two digits, because unquote() takes exactly two: byte 01 followed by the character 2
    // is written \x012 and comes back as those two bytes.
    auto hex = [&out](uchar b) { out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0')); };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            if (b == '\\' || b == '"')
                out += QString(QLatin1Char('\\')) + QLatin1Char(char(b));
            else if (b == '\n')
                out += QStringLiteral("\\n");
            else if (b == '\r')
                out += QStringLiteral("\\r");
            else if (b < 0x20 || b == 0x7F)
                hex(b);
            else
                out += QLatin1Char(char(b));
            continue;
        }
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // Both bytes of a pair are taken together, since a trail byte can look like ASCII: 83 5C
        // is one character, and its 5C must not be escaped as a backslash. At the end of the text
        // a lead byte comes alone.
        const QByteArray one = bytes.mid(i, lead ? 2 : 1);
        const QString c = host::fromCp932(one);
        // Decoding is not enough: the character must encode to the very same bytes, or reading the
        // text back would change them. When a pair fails, only its first byte is escaped and the
        // second is looked at on its own.
        if (host::toCp932(c) == one && host::fitsCp932(c)) {
            out += c;
            i += one.size() - 1;
        } else {
            hex(b);
        }
    }
    return out + QLatin1Char('"');
}

// The bytes of a text in double quotes as quoted() writes it. A backslash
// before any other character is kept as it is (a path typed by hand).
bool unquote(const QString &s, QByteArray &bytes, QString &why)
{
    bytes.clear();
    if (s.size() < 2 || !s.startsWith(QLatin1Char('"'))) {
        why = QStringLiteral("needs a text in double quotes");
        return false;
    }
    QString run; // characters not yet encoded
    // Encodes the characters gathered so far. It runs before a \xHH byte is added and at the
    // closing quote, so that bytes and characters keep their order.
    auto flush = [&]() {
        if (!host::fitsCp932(run))
            return false;
        bytes += host::toCp932(run);
        run.clear();
        return true;
    };
    for (qsizetype i = 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            // The closing quote has to be the last character; anything after it makes the value
            // invalid.
            if (i != s.size() - 1) {
                why = QStringLiteral("needs a text in double quotes");
                return false;
            }
            if (!flush()) {
                why = QStringLiteral("holds a character that code page 932 cannot hold");
                return false;
            }
            return true;
        }
        // A backslash right before the final quote is kept as a character, so a folder typed as
        // "C:\" is accepted. In the printed form "C:\\" the first backslash is not next to the
        // quote and goes on to the escapes below.
        if (c != QLatin1Char('\\') || i + 1 >= s.size() - 1) {
            run += c;
            continue;
        }
        const QChar e = s[i + 1];
        if (e == QLatin1Char('\\') || e == QLatin1Char('"')) {
            run += e;
            ++i;
        } else if (e == QLatin1Char('n') || e == QLatin1Char('r')) {
            run += QLatin1Char(e == QLatin1Char('n') ? '\n' : '\r');
            ++i;
        } else if (e == QLatin1Char('x') && i + 3 < s.size()) {
            bool ok = false;
            const uint b = s.mid(i + 2, 2).toUInt(&ok, 16);
            if (!ok) {
                // Without two hexadecimal digits this is no escape: the backslash is kept and the
                // x follows as a normal character, so \xyz stays as typed.
                run += c;
                continue;
            }
            if (!flush()) {
                why = QStringLiteral("holds a character that code page 932 cannot hold");
                return false;
            }
            bytes += char(b);
            i += 3;
        } else {
            run += c;
        }
    }
    // The loop ran out without meeting a closing quote.
    why = QStringLiteral("needs a text in double quotes");
    return false;
}

struct Entry
{
    QString value;
    int line = 0;
    bool used = false;
};

// The walk goes on after an error but only the first one is kept, so the message names the
// earliest faulty field in file order, which need not be on the earliest line.
class Filler
{
public:
    explicit Filler(QHash<QString, Entry> &entries) : m_entries(entries) { }

    void block(int, const char *) { }
    void i16(const QString &name, qint16 &v)
    {
        qint64 n = 0;
        if (number(name, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), n))
            v = qint16(n);
    }
    void i32(const QString &name, qint32 &v)
    {
        // A colour may be written as its unsigned hexadecimal form.
        qint64 n = 0;
        // The upper limit is that of the unsigned type: 4294967295 and -1 both pass and end as the
        // bits FFFFFFFF.
        if (number(name, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max(), n))
            v = qint32(quint32(n));
    }
    void str(const QString &name, QByteArray &v)
    {
        Entry *e = take(name);
        if (!e)
            return;
        QString why;
        if (!unquote(e->value, v, why)) {
            fail(*e, QStringLiteral("%1 %2").arg(name, why));
            return;
        }
        // The file's 16-bit count holds no more, and writeSettings() would cut the rest without a
        // message.
        if (v.size() > 0xFFFF)
            fail(*e, QStringLiteral("%1 is longer than 65535 bytes").arg(name));
    }
    QString error() const { return m_error; }

private:
    bool number(const QString &name, qint64 low, qint64 high, qint64 &out)
    {
        Entry *e = take(name);
        if (!e)
            return false;
        bool ok = false;
        const QString &s = e->value;
        // Hexadecimal values are compared as they stand: 0xFFFF is 65535 and is refused for a
        // 16-bit field, where -1 has to be written instead.
        out = s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? s.mid(2).toLongLong(&ok, 16)
                                                                     : s.toLongLong(&ok, 10);
        if (!ok || out < low || out > high) {
            fail(*e, QStringLiteral("%1 needs a whole number from %2 to %3").arg(name).arg(low).arg(high));
            return false;
        }
        return true;
    }
    Entry *take(const QString &name)
    {
        auto it = m_entries.find(name);
        if (it == m_entries.end()) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("%1 is missing").arg(name);
            return nullptr;
        }
        it->used = true;
        // The pointer goes into the hash, which must not gain or lose entries while the fields are
        // visited.
        return &*it;
    }
    void fail(const Entry &e, const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(e.line).arg(what);
    }

    QHash<QString, Entry> &m_entries;
    QString m_error;
};

class Printer
{
public:
    void block(int number, const char *name)
    {
        // The leading "#" makes this a comment, which withoutComment() drops when the text is read
        // back.
        m_lines << QStringLiteral("# block %1 %2").arg(number).arg(QLatin1String(name));
    }
    void i16(const QString &name, const qint16 &v) { m_lines << name + QLatin1Char(' ') + QString::number(v); }
    void i32(const QString &name, const qint32 &v)
    {
        // Colours read best in hexadecimal, positions and scroll values in decimal.
        const bool colour = name.startsWith(QLatin1String("Command")) || name.startsWith(QLatin1String("CustomColor"));
        // Going through quint32 keeps the sign out of the digits: -2147483648 prints as
        // 0x80000000, and Filler::i32() turns that into the same value again.
        m_lines << name + QLatin1Char(' ')
                + (colour ? QStringLiteral("0x%1").arg(quint32(v), 8, 16, QLatin1Char('0')) : QString::number(v));
    }
    void str(const QString &name, const QByteArray &v) { m_lines << name + QLatin1Char(' ') + quoted(v); }
    QString text() const { return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    QStringList m_lines;
};

// The line without its comment: "#" outside a quoted text.
QString withoutComment(const QString &line)
{
    bool inText = false;
    for (int i = 0; i < line.size(); ++i) {
        // Escapes count only inside quotes. Without this step the quote in \" would seem to end
        // the text, and a later "#" in it would cut the line.
        if (inText && line[i] == QLatin1Char('\\'))
            ++i; // an escaped quote does not end the text
        else if (line[i] == QLatin1Char('"'))
            inText = !inText;
        else if (line[i] == QLatin1Char('#') && !inText)
            return line.left(i);
    }
    return line;
}

} // namespace

// The image may be partly filled when an error is returned, so the error has to be checked before
// the image is used.
SettingsText settingsFromText(const QString &text)
{
    SettingsText out;
    QHash<QString, Entry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also takes off the carriage return of a text with CR LF line ends.
        QString line = withoutComment(lines[i]).trimmed();
        if (line.isEmpty())
            continue;
        // Field names hold no space, so the first one ends the name, and later spaces belong to
        // the value.
        const int blank = line.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? line : line.left(blank);
        const QString value = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        // An empty text is written as "", so nothing at all after the name is an error.
        if (value.isEmpty()) {
            out.error = QStringLiteral("line %1: %2 has no value").arg(i + 1).arg(name);
            return out;
        }
        if (entries.contains(name)) {
            out.error =
                QStringLiteral("line %1: %2 again (first on line %3)").arg(i + 1).arg(name).arg(entries[name].line);
            return out;
        }
        entries.insert(name, Entry{value, i + 1});
    }
    Filler f(entries);
    visitSettingsFields(out.image, f);
    out.error = f.error();
    // Unknown names are looked for only when every field was found and valid; a misspelled name
    // therefore shows up first as a missing field.
    if (out.error.isEmpty()) {
        int first = 0;
        QString unknown;
        // The hash has no order of its own, so the lowest line is searched for to report the first
        // unknown name in the text.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            if (!it->used && (first == 0 || it->line < first)) {
                first = it->line;
                unknown = it.key();
            }
        if (first > 0)
            out.error = QStringLiteral("line %1: %2 is not a field of the settings file").arg(first).arg(unknown);
    }
    return out;
}

QString settingsToText(const SettingsImage &image)
{
    // Block 10 is printed as the image holds it; writeSettings() is where it becomes 24.
    SettingsImage copy = image;
    Printer p;
    visitSettingsFields(copy, p);
    return p.text();
}

} // namespace settings
