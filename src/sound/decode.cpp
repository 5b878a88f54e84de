#include "sound/decode.h"

#include <QFile>

#include <samplerate.h>
#include "sound/pcmbuilder.h"
#include "sound/sndfileapi.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sound {

namespace {

// An MP3 decoder hands out the encoder's padding as leading near-silence;
// a chime should start when the button is pressed, so at most this much of
// it is dropped.
constexpr double kMaxMp3Padding = 0.060;
// The padding is not digital silence: the decoder rings in it at up to
// about -43 dB.
constexpr float kPaddingLevel = 1.0f / 64;
std::int64_t leadingPadding(const std::vector<float> &interleaved, int channels, int rate)
{
    const std::int64_t limit = std::int64_t(kMaxMp3Padding * rate);
    const std::int64_t frames = std::int64_t(interleaved.size()) / channels;
    std::int64_t f = 0;
    for (; f < frames && f < limit; ++f) {
        bool quiet = true;
        for (int c = 0; c < channels; ++c)
            quiet = quiet && std::fabs(interleaved[size_t(f * channels + c)]) < kPaddingLevel;
        if (!quiet)
            break;
    }
    return f < limit ? f : 0;
}

} // namespace

namespace {

// libsamplerate converts between rates at most 256 times apart.
constexpr int kMinRate = (kOutputRate + 255) / 256;
constexpr int kMaxRate = kOutputRate * 256;

// Brings pieces of interleaved samples of any channel count and rate to the
// output format as they come, with one converter for the whole sound, into
// a bounded PcmBuilder: nothing of the sound is held twice at its own rate.
class Converter
{
public:
    Converter(int channels, int rate) : m_channels(channels), m_kept(std::min(channels, 2)), m_rate(rate) {}
    ~Converter()
    {
        if (m_src)
            src_delete(m_src);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool start(QString *error)
    {
        if (m_channels < 1 || m_rate < kMinRate || m_rate > kMaxRate) {
            if (error)
                *error = QStringLiteral("unsupported format (%1 channels, %2 Hz)").arg(m_channels).arg(m_rate);
            return false;
        }
        if (m_rate != kOutputRate) {
            int rc = 0;
            m_src = src_new(SRC_SINC_FASTEST, m_kept, &rc);
            if (!m_src) {
                if (error)
                    *error = QString::fromUtf8(src_strerror(rc));
                return false;
            }
        }
        return true;
    }

    // `last`: no more samples follow, the converter's tail is flushed.
    bool feed(const float *samples, std::int64_t frames, bool last, QString *error)
    {
        // Of more than two channels the first two are kept.
        if (m_channels > 2) {
            m_narrow.resize(size_t(frames) * 2);
            for (std::int64_t f = 0; f < frames; ++f) {
                m_narrow[size_t(2 * f)] = samples[f * m_channels];
                m_narrow[size_t(2 * f + 1)] = samples[f * m_channels + 1];
            }
            samples = m_narrow.data();
        }
        if (!m_src)
            return put(samples, frames, error);

        const double ratio = double(kOutputRate) / m_rate;
        SRC_DATA data{};
        data.data_in = samples;
        data.input_frames = long(frames);
        data.src_ratio = ratio;
        data.end_of_input = last ? 1 : 0;
        m_converted.resize(size_t(std::ceil(double(std::min<std::int64_t>(frames, 16384)) * ratio) + 256)
                           * size_t(m_kept));
        do {
            data.data_out = m_converted.data();
            data.output_frames = long(m_converted.size() / size_t(m_kept));
            if (const int rc = src_process(m_src, &data); rc != 0) {
                if (error)
                    *error = QString::fromUtf8(src_strerror(rc));
                return false;
            }
            if (!put(m_converted.data(), data.output_frames_gen, error))
                return false;
            data.data_in += data.input_frames_used * m_kept;
            data.input_frames -= data.input_frames_used;
        } while (data.input_frames > 0 || (last && data.output_frames_gen > 0));
        return true;
    }

    PcmBuilder &out() { return m_out; }

private:
    bool put(const float *samples, std::int64_t frames, QString *error)
    {
        m_stereo.resize(size_t(frames) * kOutputChannels);
        for (std::int64_t f = 0; f < frames; ++f) {
            m_stereo[size_t(2 * f)] = samples[f * m_kept];
            m_stereo[size_t(2 * f + 1)] = samples[f * m_kept + m_kept - 1];
        }
        if (m_out.append(m_stereo.data(), frames))
            return true;
        if (error)
            *error = QStringLiteral("longer than %1 s").arg(kMaxSoundSeconds);
        return false;
    }

    const int m_channels;
    const int m_kept;
    const int m_rate;
    SRC_STATE *m_src = nullptr;
    std::vector<float> m_narrow;
    std::vector<float> m_converted;
    std::vector<float> m_stereo;
    PcmBuilder m_out;
};

} // namespace

bool toOutputFormat(const float *samples, std::int64_t frames, int channels, int rate, Pcm &out,
                    QString *error)
{
    Converter converter(channels, rate);
    if (!converter.start(error))
        return false;
    // In pieces, as a file is read.
    constexpr std::int64_t piece = 16384;
    for (std::int64_t at = 0; at < frames || at == 0; at += piece) {
        const std::int64_t n = std::min(piece, frames - at);
        if (!converter.feed(samples + at * channels, n, at + n >= frames, error))
            return false;
    }
    out.samples = std::move(converter.out().finish()->samples);
    return true;
}

PcmPtr decodeAudioFile(const QString &path, QString *error, const QString &library)
{
    const SndfileApi *api = openSndfile(error, library);
    if (!api)
        return nullptr;
    const SndfileApi &sf = *api;
    SF_INFO info{};
    SNDFILE *file = sf.sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        if (error)
            *error = QString::fromUtf8(sf.sf_strerror(nullptr));
        return nullptr;
    }
    struct Close
    {
        const SndfileApi &sf;
        SNDFILE *file;
        ~Close() { sf.sf_close(file); }
    } close{sf, file};
    if (info.channels < 1) {
        if (error)
            *error = QStringLiteral("no channels");
        return nullptr;
    }
    Converter converter(info.channels, info.samplerate);
    if (!converter.start(error))
        return nullptr;
    // The header's length is refused at once when it is far too long; it is
    // only an estimate for an MP3 without a length tag (and a broken WAV may
    // promise more than it holds), so the samples are counted as they come.
    if (double(info.frames) > kMaxSoundSeconds * 1.1 * info.samplerate) {
        if (error)
            *error = QStringLiteral("longer than %1 s").arg(kMaxSoundSeconds);
        return nullptr;
    }
    const bool mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    // About 64 K samples a piece, whatever the channel count.
    const sf_count_t chunk = std::max<sf_count_t>(65536 / info.channels, 1);
    std::vector<float> samples(size_t(chunk) * size_t(info.channels));
    const std::int64_t maxSourceFrames = std::int64_t(kMaxSoundSeconds * info.samplerate) + chunk;
    std::int64_t read = 0;
    bool first = true;
    for (;;) {
        sf_count_t got = std::max<sf_count_t>(sf.sf_readf_float(file, samples.data(), chunk), 0);
        read += got;
        const bool last = got < chunk;
        float *data = samples.data();
        if (first && mpeg && got > 0) {
            // Keep 2 ms before the sound and fade them in, so that the cut
            // does not click.
            std::vector<float> head(samples.begin(), samples.begin() + got * info.channels);
            const std::int64_t fade = info.samplerate / 500;
            const std::int64_t skip =
                std::max<std::int64_t>(0, leadingPadding(head, info.channels, info.samplerate) - fade);
            data += skip * info.channels;
            got -= skip;
            if (skip > 0) {
                for (std::int64_t f = 0; f < fade && f < got; ++f) {
                    for (int c = 0; c < info.channels; ++c)
                        data[f * info.channels + c] *= float(f) / float(fade);
                }
            }
        }
        if (first && last && got == 0) {
            if (error)
                *error = QStringLiteral("no samples");
            return nullptr;
        }
        first = false;
        if (read > maxSourceFrames || !converter.feed(data, got, last, error)) {
            if (error && read > maxSourceFrames)
                *error = QStringLiteral("longer than %1 s").arg(kMaxSoundSeconds);
            return nullptr;
        }
        if (last)
            break;
    }
    if (converter.out().frames() == 0) {
        if (error)
            *error = QStringLiteral("no samples");
        return nullptr;
    }
    return converter.out().finish();
}

bool looksLikeMidi(const QByteArray &head)
{
    return head.startsWith("MThd") || (head.startsWith("RIFF") && head.mid(8, 4) == "RMID");
}

QByteArray standardMidiFile(const QByteArray &bytes)
{
    if (!bytes.startsWith("RIFF"))
        return bytes;
    // Chunks: four-byte id, little-endian length, data padded to even size.
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at + 4);
        const qsizetype length = qsizetype(p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24));
        if (bytes.mid(at, 4) == "data")
            return bytes.mid(at + 8, length);
        at += 8 + length + (length & 1);
    }
    return {};
}

} // namespace sound
