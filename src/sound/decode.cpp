#include "sound/decode.h"

#include <QFile>

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

// An MP3 decoder hands out the encoder's padding as leading near-silence;
// a chime should start when the button is pressed, so at most this much of
// it is dropped.
constexpr double kMaxMp3Padding = 0.060;
// The padding is not digital silence: the decoder rings in it at up to
// about -43 dB.
constexpr float kPaddingLevel = 1.0f / 64;
// A sound file longer than this is refused rather than filling the memory.
constexpr double kMaxSeconds = 1800.0;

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

bool toOutputFormat(const float *samples, std::int64_t frames, int channels, int rate, Pcm &out,
                    QString *error)
{
    if (channels < 1 || rate < 1) {
        if (error)
            *error = QStringLiteral("unsupported format (%1 channels, %2 Hz)").arg(channels).arg(rate);
        return false;
    }
    std::vector<float> stereo(size_t(frames) * kOutputChannels);
    for (std::int64_t f = 0; f < frames; ++f) {
        const float *in = samples + f * channels;
        stereo[size_t(2 * f)] = in[0];
        stereo[size_t(2 * f + 1)] = channels > 1 ? in[1] : in[0];
    }
    if (rate == kOutputRate || frames == 0) {
        out.samples = std::move(stereo);
        return true;
    }

    const double ratio = double(kOutputRate) / rate;
    out.samples.assign(size_t(std::ceil(double(frames) * ratio) + 16) * kOutputChannels, 0.0f);
    SRC_DATA data{};
    data.data_in = stereo.data();
    data.input_frames = long(frames);
    data.data_out = out.samples.data();
    data.output_frames = long(out.samples.size() / kOutputChannels);
    data.src_ratio = ratio;
    data.end_of_input = 1;
    const int rc = src_simple(&data, SRC_SINC_FASTEST, kOutputChannels);
    if (rc != 0) {
        if (error)
            *error = QString::fromUtf8(src_strerror(rc));
        return false;
    }
    out.samples.resize(size_t(data.output_frames_gen) * kOutputChannels);
    return true;
}

PcmPtr decodeAudioFile(const QString &path, QString *error)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        if (error)
            *error = QString::fromUtf8(sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1) {
        sf_close(file);
        if (error)
            *error = QStringLiteral("no channels");
        return nullptr;
    }
    // The frame count in the header is only an estimate for an MP3 without
    // a length tag (and a broken WAV may promise more than it holds): read
    // to the end instead.
    std::vector<float> samples;
    constexpr sf_count_t chunk = 16384;
    for (;;) {
        const size_t at = samples.size();
        samples.resize(at + size_t(chunk) * size_t(info.channels));
        const sf_count_t got = sf_readf_float(file, samples.data() + at, chunk);
        samples.resize(at + size_t(std::max<sf_count_t>(got, 0)) * size_t(info.channels));
        if (got < chunk)
            break;
        if (samples.size() / size_t(info.channels) > size_t(kMaxSeconds * info.samplerate)) {
            sf_close(file);
            if (error)
                *error = QStringLiteral("longer than %1 s").arg(kMaxSeconds);
            return nullptr;
        }
    }
    sf_close(file);
    if (samples.empty()) {
        if (error)
            *error = QStringLiteral("no samples");
        return nullptr;
    }

    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        // Keep 2 ms before the sound and fade them in, so that the cut does
        // not click.
        const std::int64_t fade = info.samplerate / 500;
        const std::int64_t skip =
            std::max<std::int64_t>(0, leadingPadding(samples, info.channels, info.samplerate) - fade);
        samples.erase(samples.begin(), samples.begin() + skip * info.channels);
        if (skip > 0) {
            for (std::int64_t f = 0; f < fade && f * info.channels < std::int64_t(samples.size()); ++f) {
                for (int c = 0; c < info.channels; ++c)
                    samples[size_t(f * info.channels + c)] *= float(f) / float(fade);
            }
        }
    }

    auto pcm = std::make_shared<Pcm>();
    if (!toOutputFormat(samples.data(), std::int64_t(samples.size()) / info.channels, info.channels,
                        info.samplerate, *pcm, error))
        return nullptr;
    return pcm;
}

bool looksLikeMidi(const QByteArray &head)
{
    return head.startsWith("MThd");
}

} // namespace sound
