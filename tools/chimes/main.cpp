// Writes the example chimes of examples/sounds: bell tones synthesised here
// (WAV and MP3 through libsndfile) and a short MIDI phrase written byte by
// byte. Run: chimes <folder>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

struct Strike
{
    double at; // seconds
    double hz; // fundamental
    double length; // seconds until it has died away
    double level;
};

// A struck bell: a few partials, the higher ones dying sooner, with a short
// attack so that the strike does not click.
std::vector<float> bells(const std::vector<Strike> &strikes, double seconds)
{
    struct Partial
    {
        double ratio, level, decay;
    };
    static const Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {3.0, 0.20, 0.4}, {4.16, 0.12, 0.25}, {5.43, 0.06, 0.15},
    };
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    for (const Strike &s : strikes) {
        const size_t start = size_t(s.at * kRate);
        for (size_t i = start; i < out.size(); ++i) {
            const double t = double(i - start) / kRate;
            if (t > s.length)
                break;
            const double attack = std::min(1.0, t / 0.004);
            // Fade the last 30 ms so the tone ends on silence.
            const double tail = std::min(1.0, (s.length - t) / 0.03);
            double v = 0;
            for (const Partial &p : partials)
                v += p.level * std::exp(-t * 4.0 / (s.length * p.decay)) * std::sin(2 * M_PI * s.hz * p.ratio * t);
            out[i] += float(s.level * attack * tail * v / 1.8);
        }
    }
    return out;
}

bool write(const std::string &path, const std::vector<float> &mono, int format)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const bool ok = sf_writef_float(f, mono.data(), sf_count_t(mono.size())) == sf_count_t(mono.size());
    sf_close(f);
    return ok;
}

void vlq(std::string &b, unsigned v)
{
    std::string bytes(1, char(v & 0x7f));
    while (v >>= 7)
        bytes.insert(bytes.begin(), char(0x80 | (v & 0x7f)));
    b += bytes;
}

// A format 0 file, 480 ticks a quarter at 100 BPM, on a vibraphone: the
// four-note phrase before an announcement.
bool writeMidi(const std::string &path)
{
    std::string t;
    t += std::string("\x00\xff\x51\x03\x09\x27\xc0", 7); // 600000 us a quarter
    t += std::string("\x00\xc0\x0b", 3); // vibraphone
    struct Note
    {
        int key, ticks;
    };
    const Note notes[] = {{76, 240}, {72, 240}, {79, 240}, {84, 720}};
    for (const Note &n : notes) {
        t += '\0';
        t += char(0x90);
        t += char(n.key);
        t += char(100);
        vlq(t, unsigned(n.ticks));
        t += char(0x80);
        t += char(n.key);
        t += char(64);
    }
    t += std::string("\x00\xff\x2f\x00", 4);

    std::string file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0", 14);
    file += "MTrk";
    for (int s = 24; s >= 0; s -= 8)
        file += char((t.size() >> s) & 0xff);
    file += t;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: chimes <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // The stop chime: high, then low ("ピンポーン").
    const auto pinpon = bells({{0.0, 1318.5, 0.9, 0.8}, {0.38, 1046.5, 1.6, 0.8}}, 2.0);
    // Stepping: one short strike.
    const auto pon = bells({{0.0, 1174.7, 0.7, 0.8}}, 0.7);
    // Keypad and list clicks: a very short high tick.
    const auto key = bells({{0.0, 2093.0, 0.08, 0.6}}, 0.08);
    // Route set: three rising strikes.
    const auto reset = bells({{0.0, 784.0, 0.6, 0.7}, {0.15, 987.8, 0.6, 0.7}, {0.30, 1174.7, 1.0, 0.7}}, 1.3);
    // Before an announcement (放送), by the announcement's ChimeFlag: 「1」 a
    // rising two-tone for the departure, 「2」 one soft strike before 次は,
    // 「3」 four rising notes (ピンポンパンポン) before the terminus.
    const auto tape1 = bells({{0.0, 880.0, 0.9, 0.7}, {0.35, 1108.7, 1.2, 0.7}}, 1.6);
    const auto tape2 = bells({{0.0, 1046.5, 1.0, 0.6}}, 1.0);
    const auto tape3 = bells(
        {{0.0, 1046.5, 0.6, 0.6}, {0.25, 1318.5, 0.6, 0.6}, {0.5, 1568.0, 0.6, 0.6}, {0.75, 2093.0, 1.0, 0.6}}, 1.8);
    bool ok = write(dir + "tape1.wav", tape1, wav) && write(dir + "tape2.wav", tape2, wav)
        && write(dir + "tape3.wav", tape3, wav) && write(dir + "pinpon.wav", pinpon, wav)
        && write(dir + "pon.wav", pon, wav) && write(dir + "key.wav", key, wav) && write(dir + "reset.wav", reset, wav)
        && write(dir + "pinpon.mp3", pinpon, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)
        && writeMidi(dir + "announce.mid");
    return ok ? 0 : 1;
}
