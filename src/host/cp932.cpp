#include "cp932.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <iconv.h>

namespace host {
namespace {

// One conversion descriptor per direction and thread: opening one costs far
// more than converting a stop name.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) { }
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }
    void reset() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

const Converter &encoder()
{
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

// Code page 932 decoded through a table built once from iconv: converting a
// stop name by iconv costs far more than the name is worth, and a route file
// holds up to 301 of them.
struct DecodeTable
{
    static constexpr char16_t Unmapped = 0;
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::vector<char16_t> pairs = std::vector<char16_t>(65536, Unmapped); // lead << 8 | trail

    DecodeTable()
    {
        Converter cd("UTF-16LE", "CP932");
        auto convert = [&](const char *src, size_t len) -> char16_t {
            if (!cd.valid())
                return Unmapped;
            cd.reset();
            char16_t out[2] = {};
            char *in = const_cast<char *>(src);
            char *dst = reinterpret_cast<char *>(out);
            size_t inLeft = len, dstLeft = sizeof out;
            if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) == size_t(-1) || inLeft != 0 || dstLeft != 2)
                return Unmapped;
            return out[0];
        };
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            single[size_t(b)] = b == 0 ? u'\0' : convert(&c, 1);
            // Without the converter ASCII still reads as itself.
            if (!cd.valid() && b < 0x80)
                single[size_t(b)] = char16_t(b);
            // A lead byte is one that cannot stand alone but starts a pair.
            lead[size_t(b)] = b >= 0x81 && single[size_t(b)] == Unmapped;
        }
        for (int l = 0x81; l < 256; ++l) {
            if (!lead[size_t(l)])
                continue;
            for (int t = 0x40; t < 256; ++t) {
                const char pair[2] = {char(l), char(t)};
                pairs[size_t(l << 8 | t)] = convert(pair, 2);
            }
        }
    }
};

const DecodeTable &decodeTable()
{
    static const DecodeTable table;
    return table;
}

} // namespace

QString fromCp932(QByteArrayView bytes)
{
    QString out;
    fromCp932(bytes, out);
    return out;
}

void fromCp932(QByteArrayView bytes, QString &out)
{
    if (bytes.isEmpty()) {
        out.clear();
        return;
    }
    // ASCII reads as itself: the table, dear to build, waits for the first
    // text that needs it.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        out = QString::fromLatin1(bytes.data(), bytes.size());
        return;
    }
    const DecodeTable &table = decodeTable();
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();

    // Every byte gives at most one UTF-16 unit.
    out.resize(n);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = in[i];
        char16_t u = DecodeTable::Unmapped;
        if (table.lead[b]) {
            if (i + 1 < n)
                u = table.pairs[size_t(b << 8 | in[i + 1])];
            if (u != DecodeTable::Unmapped)
                ++i;
        } else {
            u = b == 0 ? u'\0' : table.single[b];
        }
        // A stray or cut-off byte is marked and decoding goes on after it.
        *dst++ = QChar(u == DecodeTable::Unmapped && b != 0 ? u'\uFFFD' : u);
    }
    out.truncate(dst - out.data());
}

QByteArray toCp932(const QString &text)
{
    if (text.isEmpty())
        return {};
    const Converter &cd = encoder();
    if (!cd.valid())
        return text.toLatin1();
    cd.reset();

    // A UTF-16 unit gives at most two bytes.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    // The converter works in two steps; after a character it cannot hold it
    // converts again all the input it was given up to there, and every call
    // costs more than a character. So ASCII (itself in code page 932) and
    // U+FFFD (a byte no character came from, never held) are written here,
    // and the converter gets the runs between them, a bounded piece at a
    // time: a name of 65,535 bytes costs well under a millisecond or two.
    constexpr size_t PieceUnits = 256;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const size_t total = size_t(text.size());
    size_t at = 0;
    while (at < total) {
        const char16_t u = units[at];
        if (u < 0x80 || u == 0xFFFD) {
            *dst++ = u == 0xFFFD ? '?' : char(u);
            --dstLeft;
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < total && end - at < PieceUnits && units[end] >= 0x80 && units[end] != 0xFFFD)
            ++end;
        // A surrogate pair is never cut.
        if (end < total && QChar::isHighSurrogate(units[end - 1]) && end - at > 1)
            --end;
        char *in = reinterpret_cast<char *>(const_cast<char16_t *>(units + at));
        size_t inLeft = (end - at) * 2;
        while (inLeft > 0) {
            if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) != size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL) {
                inLeft = 0;
                break;
            }
            // Skip the whole character: two units for a surrogate pair.
            const char16_t unit = *reinterpret_cast<const char16_t *>(in);
            const size_t skip = (QChar::isHighSurrogate(unit) && inLeft >= 4) ? 4 : 2;
            *dst++ = '?';
            --dstLeft;
            in += skip;
            inLeft -= std::min(skip, inLeft);
            cd.reset();
        }
        at = end;
    }
    out.truncate(int(dst - out.data()));
    return out;
}

bool fitsCp932(const QString &text)
{
    const Converter &cd = encoder();
    if (!cd.valid())
        return false;
    cd.reset();
    QByteArray out(text.size() * 2 + 2, Qt::Uninitialized);
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) == size_t(-1))
        return false;
    // The converter also takes look-alikes (¥ as a backslash, — as ―) that read back
    // as another character: only a text that comes back as it went fits.
    out.truncate(qsizetype(dst - out.data()));
    return fromCp932(out) == text;
}

QList<char32_t> cp932Changes(const QString &text)
{
    QList<char32_t> changed;
    for (uint u : text.toUcs4()) {
        const char32_t c = u;
        // Not QString::fromUcs4, which takes a leading U+FEFF for a byte
        // order mark and drops it.
        const QString one = QStringView(QChar::fromUcs4(c)).toString();
        if (!fitsCp932(one) && !changed.contains(c))
            changed.append(c);
    }
    return changed;
}

int LenB_ASCII(const QString &text)
{
    return int(toCp932(text).size());
}

QByteArray midB(const QByteArray &bytes, int pos, int count)
{
    if (pos < 1 || count <= 0 || pos > bytes.size())
        return {};
    return bytes.mid(pos - 1, count);
}

QString MidB_ASCII(const QString &text, int pos, int count)
{
    return fromCp932(midB(toCp932(text), pos, count));
}

} // namespace host
