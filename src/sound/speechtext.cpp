/*
 * Prepares text for the speech synthesiser and takes in the sound it returns. Text is flattened to
 * one line, cut into sentences, then at commas, and only as a last resort at the byte limit;
 * pieces with nothing to pronounce are dropped. On the way back, a WAV image is checked and
 * unpacked into samples, whose leading silence can then be shortened. The functions share no
 * state.
 */
#include "sound/speechtext.h"

#include <QDirIterator>
#include <QtEndian>

#include <algorithm>

namespace sound {
namespace {

bool endsSentence(QChar c)
{
    // The ASCII full stop is not among these, so 3.5 is not cut in two.
    return c == QChar(0x3002) || c == QChar(0xFF01) || c == QChar(0xFF1F) || c == QLatin1Char('!')
        || c == QLatin1Char('?');
}

bool isComma(QChar c)
{
    return c == QChar(0x3001) || c == QChar(0xFF0C) || c == QLatin1Char(',');
}

// The bytes a text takes in the synthesiser's front end, whose buffers are
// of a fixed size: it widens ASCII to full-width forms (three bytes each in
// UTF-8) before the dictionary sees the text.
int frontEndBytes(const QString &s)
{
    int n = 0;
    // Each half of a surrogate pair counts 2, which makes the pair's 4 bytes in UTF-8. "A市" counts
    // 3 + 3 = 6.
    for (QChar c : s)
        n += c.unicode() < 0x80 ? 3 : c.isSurrogate() ? 2 : c.unicode() < 0x800 ? 2 : 3;
    return n;
}

// Pieces of at most maxBytes, cut at the byte limit on a character boundary.
void hardSplit(const QString &s, int maxBytes, QStringList &out)
{
    QString piece;
    int bytes = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QString ch(s[i]);
        // A surrogate pair is taken as one character, so that no cut falls inside it.
        if (s[i].isHighSurrogate() && i + 1 < s.size())
            ch += s[++i];
        const int n = frontEndBytes(ch);
        // With a limit of 8, 市役所 (9 bytes) gives 市役 and 所. The test for an empty piece keeps a
        // character wider than the limit from putting out an empty string first.
        if (bytes + n > maxBytes && !piece.isEmpty()) {
            out << piece;
            piece.clear();
            bytes = 0;
        }
        piece += ch;
        bytes += n;
    }
    if (!piece.isEmpty())
        out << piece;
}

// Joins the parts after commas again as long as they stay within the limit.
void splitSentence(const QString &sentence, int maxBytes, QStringList &out)
{
    if (frontEndBytes(sentence) <= maxBytes) {
        out << sentence;
        return;
    }
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < sentence.size(); ++i) {
        const QChar c = sentence[i];
        part += c;
        // The comma of 1,000 is no pause.
        const bool inNumber = c == QLatin1Char(',') && i > 0 && i + 1 < sentence.size() && sentence[i - 1].isDigit()
            && sentence[i + 1].isDigit();
        if (isComma(c) && !inNumber) {
            parts << part;
            part.clear();
        }
    }
    if (!part.isEmpty())
        parts << part;
    QString piece;
    for (const QString &p : parts) {
        // With a limit of 18, ああ、いい、うう has parts of 9, 9 and 6 bytes: the first two are joined,
        // the third starts a new piece.
        if (!piece.isEmpty() && frontEndBytes(piece + p) > maxBytes) {
            out << piece;
            piece.clear();
        }
        // The piece is empty here, since a part over the limit has just forced it out; the order
        // of the text is therefore kept.
        if (frontEndBytes(p) > maxBytes)
            hardSplit(p, maxBytes, out);
        else
            piece += p;
    }
    if (!piece.isEmpty())
        out << piece;
}

bool speakable(const QString &s)
{
    // Drops pieces of bare punctuation: えっ！？ is cut into えっ！ and ？, and the second has nothing to
    // say.
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber(); });
}
} // namespace

QStringList findVoices(const QStringList &folders)
{
    QStringList out;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        QDirIterator it(folder, {QStringLiteral("*.htsvoice")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList here;
        while (it.hasNext())
            here << it.next();
        // Sorted within each folder only, as the iterator promises no order; voices of an earlier
        // folder stay ahead of those of a later one.
        here.sort();
        out << here;
    }
    return out;
}

QStringList splitForSynthesis(const QString &text, int maxBytes)
{
    QString flat = text;
    for (QChar &c : flat)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    QStringList sentences;
    QString sentence;
    for (QChar c : std::as_const(flat)) {
        sentence += c;
        if (endsSentence(c)) {
            sentences << sentence;
            sentence.clear();
        }
    }
    // The rest after the last sentence mark; when empty it is skipped below.
    sentences << sentence;
    QStringList pieces;
    for (const QString &s : std::as_const(sentences)) {
        const QString t = s.trimmed();
        // At least 8 bytes, so that any single character fits, even if the caller passes zero or
        // less.
        if (!t.isEmpty())
            splitSentence(t, std::max(maxBytes, 8), pieces);
    }
    pieces.removeIf([](const QString &p) { return !speakable(p); });
    return pieces;
}

std::optional<SpeechPcm> parseWav(const QByteArray &bytes)
{
    // These readers do not check bounds; each use below comes after a check of the length.
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    SpeechPcm pcm;
    int bits = 0;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        // The size in the header may exceed what is there, as in a file cut short; only bytes
        // present are read.
        const qsizetype avail = std::min<qsizetype>(size, bytes.size() - body);
        if (id == "fmt ") {
            if (avail < 16 || u16(body) != 1)
                return std::nullopt;
            pcm.channels = u16(body + 2);
            pcm.rate = int(u32(body + 4));
            bits = u16(body + 14);
            // A rate no voice speaks at would be spread over the output's
            // rate at a cost of memory without bound (1 Hz: 48,000 times).
            if (pcm.rate < kMinSpeechRate || pcm.rate > kMaxSpeechRate || pcm.channels < 1 || pcm.channels > 2)
                return std::nullopt;
        } else if (id == "data") {
            // bits is still 0 if no format chunk came before the data, so such a file is refused
            // here.
            if (bits != 16 || pcm.channels < 1)
                return std::nullopt;
            // Whole frames only: 10 bytes of stereo make 2 frames, and the last 2 bytes are left
            // out.
            const qsizetype frames = avail / (2 * pcm.channels);
            pcm.samples.resize(size_t(frames * pcm.channels));
            qFromLittleEndian<qint16>(bytes.constData() + body, qsizetype(pcm.samples.size()), pcm.samples.data());
            return pcm;
        }
        // RIFF pads chunks to an even length: a chunk of size 5 is followed by one byte of
        // padding.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

void trimLeadingSilence(SpeechPcm &pcm)
{
    const auto loud =
        std::find_if(pcm.samples.begin(), pcm.samples.end(), [](std::int16_t x) { return x > 300 || x < -300; });
    // Counted in samples: at 48000 Hz stereo, 30 ms are 1440 frames or 2880 samples. If nothing is
    // loud, the search ends at the end and this much remains.
    const std::ptrdiff_t keep = std::ptrdiff_t(pcm.rate * kKeptLeadingSilenceMs / 1000) * pcm.channels;
    std::ptrdiff_t cut = std::max<std::ptrdiff_t>(0, (loud - pcm.samples.begin()) - keep);
    // Cuts whole frames, or left and right would change places: a first loud sample at 4001 gives
    // 1121, rounded down to 1120. Needs at least one channel, which parseWav() ensures.
    cut -= cut % pcm.channels;
    pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + cut);
}

} // namespace sound
