#include "cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace host {
namespace {

// One conversion descriptor per direction and thread: opening one costs far
// more than converting a stop name.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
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

const Converter &decoder()
{
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}

const Converter &encoder()
{
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

} // namespace

QString fromCp932(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    const Converter &cd = decoder();
    if (!cd.valid())
        return QString::fromLatin1(bytes);
    cd.reset();

    // Every byte gives at most one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = reinterpret_cast<char *>(out.data());
    size_t dstLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A stray or cut-off byte: mark it and go on after it.
            const char16_t replacement = u'\uFFFD';
            memcpy(dst, &replacement, 2);
            dst += 2;
            dstLeft -= 2;
            ++in;
            --inLeft;
            cd.reset();
        } else {
            break;
        }
    }
    out.truncate(int((reinterpret_cast<QChar *>(dst) - out.data())));
    return out;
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
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip the whole character: two units for a surrogate pair.
            const char16_t unit = *reinterpret_cast<const char16_t *>(in);
            const size_t skip = (QChar::isHighSurrogate(unit) && inLeft >= 4) ? 4 : 2;
            *dst++ = '?';
            --dstLeft;
            in += skip;
            inLeft -= std::min(skip, inLeft);
            cd.reset();
        } else {
            break;
        }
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
    return iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) != size_t(-1);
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
