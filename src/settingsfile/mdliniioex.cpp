/*
 * Converts a settings image to and from its packed bytes and lists such bytes field by field. The
 * layout lives in visitSettingsFields() alone: reading, writing, dumping and collecting texts are
 * visitors of that one walk, so a field added there reaches all of them. Reader and Dumper must
 * agree on short files: the first field that does not fit ends the file for every field after it.
 */
#include "mdliniioex.h"

#include "host/cp932.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <vector>

namespace settings {

QString settingsFailureText(SettingsFailure failure)
{
    switch (failure) {
    case SettingsFailure::NoFailure:
        return QString();
    case SettingsFailure::Overflow:
        return QStringLiteral("オーバーフローしました。");
    case SettingsFailure::BadFileName:
        return QStringLiteral("ファイル名または番号が不正です。");
    case SettingsFailure::FileNotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case SettingsFailure::DeviceIo:
        return QStringLiteral("デバイス I/O エラーです。");
    case SettingsFailure::PermissionDenied:
        return QStringLiteral("書き込みできません。");
    case SettingsFailure::PathAccess:
        return QStringLiteral("パス名またはファイル名が無効です。");
    case SettingsFailure::InvalidValue:
        return QStringLiteral("プロパティの値が不正です。");
    }
    return QString();
}

QString settingsFailureBoxText(SettingsFailure failure)
{
    // The enumerator's number is what the user sees: DeviceIo gives 57, so renumbering the enum
    // changes the message.
    return QStringLiteral("エラー Code:") + QString::number(int(failure)) + QStringLiteral("\r\n内容:")
        + settingsFailureText(failure);
}

namespace {

// Once a read comes up short, m_ended stays set and the remaining fields get 0 or an empty text
// without touching the device again.
class Reader
{
public:
    explicit Reader(QIODevice &in) : m_in(in) { }

    void block(int number, const char *)
    {
        // The start of a block proves the ones before it whole. If the file ends inside block 3,
        // the count stays at 2, as block(4) no longer changes it. No call follows block 11, so
        // wholeBlocks() supplies the 11 itself.
        if (!m_ended)
            m_wholeBlocks = number - 1;
    }
    void i16(const QString &, qint16 &v)
    {
        char b[2];
        v = take(b, 2) ? qFromLittleEndian<qint16>(b) : 0;
    }
    void i32(const QString &, qint32 &v)
    {
        char b[4];
        v = take(b, 4) ? qFromLittleEndian<qint32>(b) : 0;
    }
    void str(const QString &, QByteArray &v)
    {
        v.clear();
        char b[2];
        if (!take(b, 2))
            return;
        // Read as unsigned, so that the count bytes FF FF mean 65535 and not -1.
        const int n = qFromLittleEndian<quint16>(b);
        QByteArray bytes(n, Qt::Uninitialized);
        // The buffer starts uninitialized, so it is handed over only when filled completely; a
        // text cut short stays empty.
        if (take(bytes.data(), n))
            v = bytes;
    }
    SettingsFailure failure() const { return m_failure; }
    int wholeBlocks() const { return m_ended ? m_wholeBlocks : 11; }

private:
    // Reads exactly n bytes; false (and the end reached) when fewer are left.
    bool take(char *to, qint64 n)
    {
        if (m_ended)
            return false;
        qint64 got = 0;
        // A device may return fewer bytes than asked for, so reading goes on until n are there. A
        // result of 0 is a plain end; a negative one also records the failure.
        while (got < n) {
            const qint64 r = m_in.read(to + got, n - got);
            if (r < 0)
                m_failure = SettingsFailure::DeviceIo;
            if (r <= 0)
                break;
            got += r;
        }
        if (got < n)
            m_ended = true;
        return got == n;
    }

    QIODevice &m_in;
    bool m_ended = false;
    int m_wholeBlocks = 0;
    SettingsFailure m_failure = SettingsFailure::NoFailure;
};

// Gathers the whole file in memory, so that writeSettings() needs a single write to the device.
class Writer
{
public:
    void block(int, const char *) { }
    void i16(const QString &, qint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }
    void i32(const QString &, qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void str(const QString &name, const QByteArray &v)
    {
        // A text longer than a 16-bit count holds is cut to what it holds.
        const QByteArray bytes = v.left(0xFFFF);
        // The casts keep the bit pattern: 40000 bytes become -25536, stored as 40 9C, which Reader
        // takes as unsigned 40000 again.
        i16(name, qint16(quint16(bytes.size())));
        m_bytes.append(bytes);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Values come from the file's bytes at m_at; the visited fields supply only their names and types.
class Dumper
{
public:
    explicit Dumper(const QByteArray &file) : m_file(file) { }

    void block(int number, const char *name)
    {
        m_block = number;
        m_lines << QStringLiteral("# block %1 %2").arg(number).arg(QLatin1String(name));
    }
    void i16(const QString &name, const qint16 &)
    {
        field(name, 2, [this](const char *b) {
            const qint16 v = qFromLittleEndian<qint16>(b);
            // Block 10 has one field, so this is the stored count; it stays 0 when the file ends
            // earlier.
            if (m_block == 10)
                m_dump.cellCount = v;
            return QString::number(v);
        });
    }
    void i32(const QString &name, const qint32 &)
    {
        field(name, 4, [](const char *b) {
            const qint32 v = qFromLittleEndian<qint32>(b);
            return QStringLiteral("%1 (0x%2)").arg(v).arg(quint32(v), 8, 16, QLatin1Char('0'));
        });
    }
    void str(const QString &name, const QByteArray &)
    {
        const int at = m_at;
        if (m_at + 2 > m_file.size()) {
            missing(at, name);
            return;
        }
        const int n = qFromLittleEndian<quint16>(m_file.constData() + m_at);
        if (m_at + 2 + n > m_file.size()) {
            m_lines << QStringLiteral("%1 %2 cut: %3 of %4 bytes (reads as empty)")
                           .arg(at, 6)
                           .arg(name)
                           .arg(m_file.size() - m_at - 2)
                           .arg(n);
            noteMissing(name);
            m_at = int(m_file.size()) + 1;
            return;
        }
        const QByteArray bytes = m_file.mid(m_at + 2, n);
        m_at += 2 + n;
        m_lines << QStringLiteral("%1 %2 [%3] \"%4\"").arg(at, 6).arg(name).arg(n).arg(host::fromCp932(bytes));
    }
    SettingsDump finish()
    {
        if (m_at < m_file.size()) {
            m_dump.trailing = m_file.size() - m_at;
            m_lines << QStringLiteral("%1 (%2 bytes after block 11, ignored)").arg(m_at, 6).arg(m_dump.trailing);
        }
        m_dump.lines = m_lines;
        return m_dump;
    }

private:
    template<class F> void field(const QString &name, int size, F show)
    {
        if (m_at + size > m_file.size()) {
            missing(m_at, name);
            // Skips the leftover bytes. With 3 bytes left an i32 does not fit, but a following i16
            // would, and the listing would show a value that Reader never delivers. It also keeps
            // finish() from counting them as trailing.
            m_at = int(m_file.size()) + 1;
            return;
        }
        m_lines << QStringLiteral("%1 %2 %3").arg(m_at, 6).arg(name).arg(show(m_file.constData() + m_at));
        m_at += size;
    }
    void missing(int at, const QString &name)
    {
        m_lines << QStringLiteral("%1 %2 missing (reads as 0)").arg(qMin(at, int(m_file.size())), 6).arg(name);
        noteMissing(name);
    }
    void noteMissing(const QString &name)
    {
        if (m_dump.firstMissing.isEmpty())
            m_dump.firstMissing = QStringLiteral("block %1 %2").arg(m_block).arg(name);
    }

    // Held by reference, so the bytes must outlive the dumper.
    const QByteArray &m_file;
    int m_at = 0;
    int m_block = 0;
    QStringList m_lines;
    SettingsDump m_dump;
};

// The texts of an image, in file order.
struct TextFields
{
    // These point into the visited image and are valid only while it exists.
    std::vector<QByteArray *> texts;
    void block(int, const char *) { }
    void i16(const QString &, qint16 &) { }
    void i32(const QString &, qint32 &) { }
    void str(const QString &, QByteArray &v) { texts.push_back(&v); }
};

} // namespace

SettingsFailure readSettings(QIODevice &in, SettingsImage &image, int *wholeBlocks)
{
    Reader r(in);
    SettingsImage read;
    visitSettingsFields(read, r);
    // The image is replaced even when a failure is returned; it then holds the fields read before
    // the error and zeros or empty texts after it.
    image = read;
    if (wholeBlocks)
        *wholeBlocks = r.wholeBlocks();
    return r.failure();
}

void keepUnchangedTexts(SettingsImage &saved, const SettingsImage &loaded)
{
    // TextFields takes texts by non-const reference, hence the copy. It must live until the loop
    // ends, as before.texts points into it.
    SettingsImage from = loaded;
    TextFields now, before;
    visitSettingsFields(saved, now);
    visitSettingsFields(from, before);
    // Both walks visit the same fields in the same order, so equal indexes mean the same field.
    for (size_t i = 0; i < now.texts.size(); ++i) {
        const QByteArray &old = *before.texts[i];
        // Loaded bytes 41 FD decode to "A" and U+FFFD and encode as 41 3F. If the saved text is 41
        // 3F, it gets 41 FD back; a text that encodes otherwise is left alone.
        if (*now.texts[i] != old && *now.texts[i] == host::toCp932(host::fromCp932(old)))
            *now.texts[i] = old;
    }
}

SettingsFailure writeSettings(QIODevice &out, const SettingsImage &image)
{
    SettingsImage copy = image;
    // A different count read from a file must not be carried into the new one.
    copy.cellCount = SettingsCellCount;
    Writer w;
    visitSettingsFields(copy, w);
    // A partial write counts as a failure too. Flushing and closing the device stay with the
    // caller.
    if (out.write(w.bytes()) != w.bytes().size())
        return SettingsFailure::DeviceIo;
    return SettingsFailure::NoFailure;
}

SettingsDump dumpSettings(const QByteArray &file)
{
    Dumper d(file);
    SettingsImage unused;
    visitSettingsFields(unused, d);
    return d.finish();
}

} // namespace settings
