/*
 * Makes small sound files for the tests and measures recorded sound. The writers build tones
 * through libsndfile, or WAV and MIDI bytes by hand; readStereo turns a file into interleaved left
 * and right samples, which toneLevel, peak, firstLoud and lastLoud then examine. Positions given
 * to and returned by those four are frames, so each is doubled to index the samples. Nothing is
 * kept between calls.
 */
#include "testsounds.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace testsounds {

// Gives false when the file can't be opened or takes fewer frames than asked. A format of 0
// selects 16-bit PCM WAV, and every channel carries the same sine.
bool writeTone(const QString &path, double hz, double seconds, int rate, int channels, int format, double amplitude)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format ? format : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        // Constant bitrate, as the files that come without a length tag are.
        int mode = SF_BITRATE_MODE_CONSTANT;
        // The mode has to be set before the first samples are written, since encoding starts with
        // them.
        sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
    }
    // Rounding keeps a product just under a whole number from losing a frame: 0.5 s at 44100 gives
    // 22050.
    const long long frames = (long long)std::llround(seconds * rate);
    std::vector<float> data(size_t(frames * channels));
    for (long long i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            data[size_t(i * channels + c)] = v;
    }
    const sf_count_t written = sf_writef_float(f, data.data(), frames);
    sf_close(f);
    return written == frames;
}

bool writeToneMp3(const QString &path, double hz, double seconds, int rate)
{
    return writeTone(path, hz, seconds, rate, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that can't be opened and an empty one both give an empty array.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Drops the first MP3 frame when it holds a Xing or Info tag, so a decoder has no stored length to
// go by. Input that doesn't start with an MPEG-1 Layer III header, or has no tag in its first 64
// bytes, comes back unchanged.
QByteArray withoutLengthTag(const QByteArray &mp3)
{
    if (mp3.size() < 64 || uchar(mp3[0]) != 0xff || (uchar(mp3[1]) & 0xfe) != 0xfa)
        return mp3;
    if (!mp3.left(64).contains("Xing") && !mp3.left(64).contains("Info"))
        return mp3;
    // MPEG-1 Layer III: 144 * bitrate / rate bytes, plus the padding byte.
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[] = {44100, 48000, 32000, 0};
    // The third header byte holds the bitrate index in its top four bits, then two bits of rate
    // index and the padding bit. 0x90 means 128 kbit/s at 44100 Hz without padding, so 144 *
    // 128000 / 44100 = 417 bytes are cut.
    const uchar h = uchar(mp3[2]);
    const int bitrate = kbps[h >> 4] * 1000;
    const int rate = rates[(h >> 2) & 3];
    // Zeros in the tables mark indexes with no usable value; this also prevents a division by
    // zero.
    if (!bitrate || !rate)
        return mp3;
    return mp3.mid(144 * bitrate / rate + ((h >> 1) & 1));
}

namespace {

// MIDI files store numbers with the highest byte first, WAV files with the lowest first, hence
// both orders here.
void be32(QByteArray &b, quint32 v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.append(char((v >> s) & 0xff));
}

void le32(QByteArray &b, quint32 v)
{
    for (int s = 0; s <= 24; s += 8)
        b.append(char((v >> s) & 0xff));
}

void le16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

} // namespace

// Plays keys 72, 76 and 80 in turn, each for one quarter of 0.5 s, so 4 notes last 2 s.
QByteArray midiPhrase(int notes)
{
    QByteArray track;
    // Tempo 500000 µs a quarter; piano on channel 1.
    track.append("\x00\xff\x51\x03\x07\xa1\x20", 7);
    // Lengths are passed explicitly because these byte strings contain nulls, at which a plain
    // append would stop.
    track.append("\x00\xc0\x00", 3);
    for (int n = 0; n < notes; ++n) {
        const char key = char(72 + 4 * (n % 3));
        track.append('\x00');
        track.append('\x90');
        track.append(key);
        track.append('\x64');
        // 480 ticks as a variable-length quantity.
        track.append("\x83\x60", 2);
        track.append('\x80');
        track.append(key);
        track.append('\x40');
    }
    track.append("\x00\xff\x2f\x00", 4);

    QByteArray file("MThd");
    be32(file, 6);
    // Format 0, one track, and 0x01e0 = 480 ticks a quarter, which the note lengths above rely on.
    file.append("\x00\x00\x00\x01\x01\xe0", 6);
    file.append("MTrk");
    // The chunk length precedes its data, so the track is built first: 14 + 9 * notes bytes.
    be32(file, quint32(track.size()));
    file.append(track);
    return file;
}

QByteArray headerOnlyWav()
{
    QByteArray b("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    le32(b, 36);
    b.append("WAVEfmt ");
    le32(b, 16);
    le16(b, 1);
    le16(b, 1);
    le32(b, 44100);
    le32(b, 88200);
    le16(b, 2);
    le16(b, 16);
    b.append("data");
    le32(b, 0);
    return b;
}

QByteArray monoWav(int rate, const std::vector<std::int16_t> &samples)
{
    const quint32 bytes = quint32(samples.size() * 2);
    QByteArray b("RIFF");
    le32(b, 36 + bytes);
    b.append("WAVEfmt ");
    le32(b, 16);
    le16(b, 1);
    le16(b, 1);
    le32(b, quint32(rate));
    // Bytes a second: one channel of 2-byte samples.
    le32(b, quint32(rate) * 2);
    le16(b, 2);
    le16(b, 16);
    b.append("data");
    le32(b, bytes);
    for (std::int16_t v : samples)
        le16(b, quint16(v));
    return b;
}

// Sounds that are small as files but run for minutes, so their cost shows only once decoded.
QList<HostileSound> hostileSounds()
{
    // 118000 samples; a 50 Hz sine at this rate has four samples a cycle: 0, 8000, 0, -8000.
    std::vector<std::int16_t> slow(590 * 200);
    for (size_t i = 0; i < slow.size(); ++i)
        slow[i] = std::int16_t(8000 * std::sin(2 * M_PI * 50 * double(i) / 200));
    std::vector<std::int16_t> crawl(600);
    for (size_t i = 0; i < crawl.size(); ++i)
        crawl[i] = std::int16_t(i % 2 ? 8000 : -8000);
    return {
        // One note held for 596 s: a quarter of 16.7 s, 36 quarters long.
        {"long note.mid",
         QByteArray::fromHex("4d54686400000006000000010001"
                             "4d54726b0000001600ff5103ffffff00c01300903c7f24803c0000ff2f00")},
        // No note at all, ten minutes long.
        {"silent.mid",
         QByteArray::fromHex("4d54686400000006000000010001"
                             "4d54726b0000000b00ff5103ffffff24ff2f00")},
        {"590 s at 200 Hz.wav", monoWav(200, slow)},
        {"600 s at 1 Hz.wav", monoWav(1, crawl)},
    };
}

// Gives an empty vector, and leaves `rate` untouched, when the file can't be opened. A file that
// isn't stereo has its first channel copied to both sides.
std::vector<float> readStereo(const QString &path, int *rate)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> data(size_t(info.frames * info.channels));
    sf_readf_float(f, data.data(), info.frames);
    sf_close(f);
    if (rate)
        *rate = info.samplerate;
    if (info.channels == 2)
        return data;
    std::vector<float> stereo(size_t(info.frames) * 2);
    for (sf_count_t i = 0; i < info.frames; ++i)
        stereo[size_t(2 * i)] = stereo[size_t(2 * i + 1)] = data[size_t(i * info.channels)];
    return stereo;
}

// Goertzel filter over the left channel, for frames `from` up to but not including `to`. The
// result is scaled to amplitude: a steady sine of 0.5 at `hz` gives about 0.5. `from` must not be
// negative, as only `to` is clipped.
double toneLevel(const std::vector<float> &stereo, double hz, long long from, long long to, int rate)
{
    to = std::min<long long>(to, (long long)stereo.size() / 2);
    if (to <= from)
        return 0;
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (long long i = from; i < to; ++i) {
        const double s = stereo[size_t(2 * i)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Rounding can leave the power slightly below zero, whose square root would be NaN.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(to - from);
}

// Looks at both channels; frames 10 to 20 cover samples 20 to 39.
double peak(const std::vector<float> &stereo, long long from, long long to)
{
    to = std::min<long long>(to, (long long)stereo.size() / 2);
    double p = 0;
    for (long long i = std::max(from, 0LL) * 2; i < to * 2; ++i)
        p = std::max(p, double(std::fabs(stereo[size_t(i)])));
    return p;
}

long long firstLoud(const std::vector<float> &stereo, float threshold, long long from)
{
    for (long long i = from * 2; i < (long long)stereo.size(); ++i) {
        // Either channel counts, so samples 6 and 7 both mean frame 3.
        if (std::fabs(stereo[size_t(i)]) > threshold)
            return i / 2;
    }
    return -1;
}

// Gives the frame after the last loud one, or -1 for none, so subtracting firstLoud gives the
// length of the sound.
long long lastLoud(const std::vector<float> &stereo, float threshold)
{
    for (long long i = (long long)stereo.size() - 1; i >= 0; --i) {
        if (std::fabs(stereo[size_t(i)]) > threshold)
            return i / 2 + 1;
    }
    return -1;
}

} // namespace testsounds
