#include "sound/decode.h"

#include <QFile>

#include "sound/pcmbuilder.h"
#include "sound/sndfileapi.h"
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>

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

// Converts `frames` interleaved frames of `channels` (1 or 2) at the ratio
// up/down. Long sounds are cut into pieces converted side by side on a few
// threads: each piece starts on an input frame that lands exactly on an
// output frame and is given some input either side, so that the pieces join
// as one conversion would.
bool resample(const float *in, std::int64_t frames, int channels, std::int64_t up, std::int64_t down,
              std::vector<float> &out, int *rc)
{
    const double ratio = double(up) / double(down);
    // The filter reaches a few dozen input frames either side.
    const std::int64_t context = ((1024 + down - 1) / down) * down;
    const std::int64_t minPiece = std::max<std::int64_t>(kOutputRate / 2, context * 4);
    const int threads = int(
        std::clamp<std::int64_t>(std::min<std::int64_t>(frames / minPiece, std::thread::hardware_concurrency()), 1, 8));
    std::int64_t piece = (frames + threads - 1) / threads;
    piece = ((piece + down - 1) / down) * down;

    struct Part
    {
        std::vector<float> out;
        int rc = 0;
    };
    std::vector<Part> parts(static_cast<size_t>(threads));
    auto convert = [&](int k) {
        const std::int64_t a = std::min(frames, k * piece);
        const std::int64_t b = std::min(frames, a + piece);
        const std::int64_t from = std::max<std::int64_t>(0, a - context);
        const std::int64_t to = b == frames ? frames : std::min(frames, b + context);
        std::vector<float> buffer(size_t(std::ceil(double(to - from) * ratio) + 16) * size_t(channels));
        SRC_DATA data{};
        data.data_in = in + from * channels;
        data.input_frames = long(to - from);
        data.data_out = buffer.data();
        data.output_frames = long(buffer.size() / size_t(channels));
        data.src_ratio = ratio;
        data.end_of_input = 1;
        Part &part = parts[size_t(k)];
        part.rc = to > from ? src_simple(&data, SRC_SINC_FASTEST, channels) : 0;
        if (part.rc != 0 || to <= from)
            return;
        const std::int64_t first = (a - from) / down * up;
        const std::int64_t last = b == frames ? data.output_frames_gen
                                              : std::min<std::int64_t>(data.output_frames_gen, (b - from) / down * up);
        if (last > first)
            part.out.assign(buffer.begin() + first * channels, buffer.begin() + last * channels);
    };
    std::vector<std::thread> workers;
    for (int k = 1; k < threads; ++k)
        workers.emplace_back(convert, k);
    convert(0);
    for (std::thread &w : workers)
        w.join();

    out.clear();
    for (const Part &part : parts) {
        if (part.rc != 0) {
            *rc = part.rc;
            return false;
        }
        out.insert(out.end(), part.out.begin(), part.out.end());
    }
    return true;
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
    Converter(int channels, int rate) : m_channels(channels), m_kept(std::min(channels, 2)), m_rate(rate) { }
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
    // Writes into a sound that plays while it is filled, instead of the builder.
    void fillInto(Pcm *pcm) { m_growing = pcm; }

private:
    bool put(const float *samples, std::int64_t frames, QString *error)
    {
        if (m_growing) {
            // The converter may give a frame or two more than the header let
            // foresee: those are left out.
            PcmFill &fill = *m_growing->fill;
            const std::int64_t at = fill.frames.load(std::memory_order_relaxed);
            const std::int64_t n =
                std::min<std::int64_t>(frames, std::int64_t(m_growing->samples.size()) / kOutputChannels - at);
            float *to = m_growing->samples.data() + at * kOutputChannels;
            for (std::int64_t f = 0; f < n; ++f) {
                to[2 * f] = samples[f * m_kept];
                to[2 * f + 1] = samples[f * m_kept + m_kept - 1];
            }
            fill.frames.store(at + n, std::memory_order_release);
            return true;
        }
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
    Pcm *m_growing = nullptr; // held by the decode
};

} // namespace

const QString kDecodeAbandoned = QStringLiteral("abandoned while it played");

namespace {

constexpr double kStreamAfterSeconds = 2.0;

PcmPtr decodeWhilePlaying(const SndfileApi &sf, SNDFILE *file, const SF_INFO &info, Converter &converter,
                          const SoundStarted &started, QString *error)
{
    auto pcm = std::make_shared<Pcm>();
    pcm->fill = std::make_shared<PcmFill>();
    const std::int64_t expected = std::int64_t(std::ceil(double(info.frames) * kOutputRate / info.samplerate)) + 64;
    pcm->samples.resize(size_t(expected) * kOutputChannels);
    converter.fillInto(pcm.get());
    // A small first block, so that the sound starts at once; then larger ones.
    sf_count_t chunk = std::max<sf_count_t>(4096, 1);
    std::vector<float> samples;
    bool first = true;
    bool ok = true;
    for (;;) {
        samples.resize(size_t(chunk) * size_t(info.channels));
        const sf_count_t got = std::max<sf_count_t>(sf.sf_readf_float(file, samples.data(), chunk), 0);
        const bool last = got < chunk;
        if (!converter.feed(samples.data(), got, last, error)) {
            ok = false;
            break;
        }
        if (first && pcm->frames() > 0) {
            first = false;
            started(pcm);
        }
        // Nobody plays it any more (its channel was given another sound):
        // the loader is wanted for the next sound, not for the rest of this one.
        if (!first && pcm.use_count() == 1) {
            pcm->fill->done.store(true, std::memory_order_release);
            if (error)
                *error = kDecodeAbandoned;
            return nullptr;
        }
        if (last)
            break;
        chunk = std::max<sf_count_t>(65536 / info.channels, 1);
    }
    // What the header promised and the file did not hold ends the sound
    // where its samples end.
    pcm->fill->done.store(true, std::memory_order_release);
    if (!ok || pcm->frames() == 0) {
        if (error && error->isEmpty())
            *error = QStringLiteral("no samples");
        return nullptr;
    }
    return pcm;
}

} // namespace

bool toOutputFormat(const float *samples, std::int64_t frames, int channels, int rate, Pcm &out, QString *error)
{
    if (channels < 1 || rate < 1) {
        if (error)
            *error = QStringLiteral("unsupported format (%1 channels, %2 Hz)").arg(channels).arg(rate);
        return false;
    }
    // Of more than two channels the first two are kept.
    const int kept = std::min(channels, 2);
    std::vector<float> narrowed;
    if (channels > 2) {
        narrowed.resize(size_t(frames) * 2);
        for (std::int64_t f = 0; f < frames; ++f) {
            narrowed[size_t(2 * f)] = samples[f * channels];
            narrowed[size_t(2 * f + 1)] = samples[f * channels + 1];
        }
        samples = narrowed.data();
    }

    std::vector<float> converted;
    if (rate != kOutputRate && frames > 0) {
        const std::int64_t g = std::gcd(std::int64_t(kOutputRate), std::int64_t(rate));
        int rc = 0;
        if (!resample(samples, frames, kept, kOutputRate / g, rate / g, converted, &rc)) {
            if (error)
                *error = QString::fromUtf8(src_strerror(rc));
            return false;
        }
        samples = converted.data();
        frames = std::int64_t(converted.size()) / kept;
    }
    out.samples.resize(size_t(frames) * kOutputChannels);
    for (std::int64_t f = 0; f < frames; ++f) {
        out.samples[size_t(2 * f)] = samples[f * kept];
        out.samples[size_t(2 * f + 1)] = samples[f * kept + kept - 1];
    }
    return true;
}

namespace {

PcmPtr refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return nullptr;
}

QString tooLong()
{
    return QStringLiteral("longer than %1 s").arg(kMaxSoundSeconds);
}

// An MP3's leading padding goes from its first block, but for 2 ms kept
// before the sound and faded in, so that the cut does not click; where the
// block now starts.
float *cutMp3Padding(std::vector<float> &samples, sf_count_t &got, const SF_INFO &info)
{
    float *data = samples.data();
    std::vector<float> head(samples.begin(), samples.begin() + got * info.channels);
    const std::int64_t fade = info.samplerate / 500;
    const std::int64_t skip = std::max<std::int64_t>(0, leadingPadding(head, info.channels, info.samplerate) - fade);
    data += skip * info.channels;
    got -= skip;
    if (skip > 0) {
        for (std::int64_t f = 0; f < fade && f < got; ++f) {
            for (int c = 0; c < info.channels; ++c)
                data[f * info.channels + c] *= float(f) / float(fade);
        }
    }
    return data;
}

// A short sound (any chime) is kept whole at its own rate and converted at
// the end in pieces side by side, which is several times quicker; past this
// much it is converted as it is read, on this thread alone.
constexpr size_t kWholeBytes = size_t(8) << 20;

struct Collected
{
    std::vector<float> whole; // the first two channels, until it streams
    bool streaming = false;
};

bool collect(Converter &converter, Collected &into, const float *data, std::int64_t got, bool last, int channels,
             QString *error)
{
    const int kept = std::min(channels, 2);
    if (!into.streaming && (into.whole.size() + size_t(got) * size_t(kept)) * sizeof(float) > kWholeBytes) {
        into.streaming = true;
        if (!converter.feed(into.whole.data(), std::int64_t(into.whole.size()) / kept, false, error))
            return false;
        std::vector<float>().swap(into.whole);
    }
    if (into.streaming)
        return converter.feed(data, got, last, error);
    for (std::int64_t f = 0; f < got; ++f) {
        for (int c = 0; c < kept; ++c)
            into.whole.push_back(data[f * channels + c]);
    }
    return true;
}

PcmPtr finishWhole(Collected &c, Converter &converter, int channels, int rate, QString *error)
{
    const int kept = std::min(channels, 2);
    if (!c.streaming) {
        if (c.whole.empty())
            return refuse(error, QStringLiteral("no samples"));
        auto pcm = std::make_shared<Pcm>();
        if (!toOutputFormat(c.whole.data(), std::int64_t(c.whole.size()) / kept, kept, rate, *pcm, error))
            return nullptr;
        return pcm;
    }
    if (converter.out().frames() == 0)
        return refuse(error, QStringLiteral("no samples"));
    return converter.out().finish();
}

// Reads a sound that is not played before it is whole.
PcmPtr decodeWhole(const SndfileApi &sf, SNDFILE *file, const SF_INFO &info, Converter &converter, QString *error)
{
    const bool mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    const std::int64_t maxSourceFrames = std::int64_t(kMaxSoundSeconds * info.samplerate);
    // About 64 K samples a piece, whatever the channel count.
    const sf_count_t chunk = std::max<sf_count_t>(65536 / info.channels, 1);
    std::vector<float> samples(size_t(chunk) * size_t(info.channels));
    Collected collected;
    std::int64_t read = 0;
    bool first = true;
    for (;;) {
        sf_count_t got = std::max<sf_count_t>(sf.sf_readf_float(file, samples.data(), chunk), 0);
        read += got;
        const bool last = got < chunk;
        float *data = samples.data();
        if (first && mpeg && got > 0)
            data = cutMp3Padding(samples, got, info);
        if (first && last && got == 0)
            return refuse(error, QStringLiteral("no samples"));
        first = false;
        if (read > maxSourceFrames)
            return refuse(error, tooLong());
        if (!collect(converter, collected, data, got, last, info.channels, error))
            return nullptr;
        if (last)
            break;
    }
    return finishWhole(collected, converter, info.channels, info.samplerate, error);
}

} // namespace

PcmPtr decodeAudioFile(const QString &path, QString *error, const QString &library, const SoundStarted &started)
{
    const SndfileApi *api = openSndfile(error, library);
    if (!api)
        return nullptr;
    const SndfileApi &sf = *api;
    SF_INFO info{};
    SNDFILE *file = sf.sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return refuse(error, QString::fromUtf8(sf.sf_strerror(nullptr)));
    struct Close
    {
        const SndfileApi &sf;
        SNDFILE *file;
        ~Close() { sf.sf_close(file); }
    } close{sf, file};
    if (info.channels < 1)
        return refuse(error, QStringLiteral("no channels"));
    Converter converter(info.channels, info.samplerate);
    if (!converter.start(error))
        return nullptr;
    // The header's length is refused at once when it is far too long; it is
    // only an estimate for an MP3 without a length tag (and a broken WAV may
    // promise more than it holds), so the samples are counted as they come.
    if (double(info.frames) > kMaxSoundSeconds * 1.1 * info.samplerate)
        return refuse(error, tooLong());
    const bool mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    // A long sound whose header tells its length exactly (not an MP3's
    // estimate) plays from its first block on while the rest is decoded; one
    // over the bound is refused before anything plays.
    if (started && !mpeg && info.frames > std::int64_t(kStreamAfterSeconds * info.samplerate)) {
        if (info.frames > std::int64_t(kMaxSoundSeconds * info.samplerate))
            return refuse(error, tooLong());
        return decodeWhilePlaying(sf, file, info, converter, started, error);
    }
    return decodeWhole(sf, file, info, converter, error);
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
