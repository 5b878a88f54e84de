// The decoder's and the MIDI renderer's throughput: whole sounds of tens of
// seconds opened again and again, next to libsndfile alone reading the same
// WAV (the least an open costs), in the same run.
//
//   bench_decode [RUNS]   (9 by default)

#include "benchsupport/benchutil.h"
#include "sound/decode.h"
#include "sound/midi.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sound;
using Clock = std::chrono::steady_clock;

namespace {

// Runs f the given number of times and returns the median wall time in milliseconds, so that one
// disturbed run does not move the figure. main times rawRead with it once, as the baseline, then
// mustDecode and mustRender, and hands each median to row. The number of runs has to be at least
// 1, which main sees to.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        t.push_back(bench::ms(Clock::now() - start));
    }
    return bench::median(t);
}

// Reads the whole file as floats in one call, the buffer's allocation included in the time. The 30
// s mono file at 44.1 kHz makes 1,323,000 samples.
void rawRead(const QString &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    std::vector<float> data(size_t(info.frames * info.channels));
    sf_readf_float(f, data.data(), info.frames);
    sf_close(f);
}

// Decodes and drops the result. A failure ends the program through qFatal, so a failed decode
// can't pass for a fast one. With a started callback the sound is also handed out through it.
void mustDecode(const QString &path, const SoundStarted &started = {})
{
    QString error;
    if (!decodeAudioFile(path, &error, defaultSndfileLibrary(), started))
        qFatal("cannot decode %s: %s", qPrintable(path), qPrintable(error));
}

// The MIDI counterpart of mustDecode, with the same end on failure; main calls it only after
// prepare() has succeeded.
void mustRender(MidiRenderer &midi, const QByteArray &smf, const SoundStarted &started = {})
{
    QString error;
    if (!midi.render(smf, &error, started))
        qFatal("cannot render MIDI: %s", qPrintable(error));
}

// The ratio is value over baseline: 30 ms against 10 ms prints 3.00, and less than 1 is faster
// than the plain read.
void row(const char *what, double value, double baseline)
{
    std::printf("%-40s %9.2f ms   baseline %8.2f ms   ratio %7.2f\n", what, value, baseline, value / baseline);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all become one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString mono = dir.filePath(QStringLiteral("mono.wav"));
    const QString stereo = dir.filePath(QStringLiteral("stereo.wav"));
    const QString chime = dir.filePath(QStringLiteral("chime.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
    testsounds::writeTone(mono, 440, 30.0, 44100, 1);
    testsounds::writeTone(stereo, 440, 30.0, 48000, 2);
    testsounds::writeTone(chime, 440, 3.0, 44100, 1);
    testsounds::writeToneMp3(mp3, 440, 30.0);
    const QByteArray phrase = testsounds::midiPhrase(50); // 25 s

    // The MP3 and MIDI rows are divided by this WAV figure too, so their ratios compare formats,
    // not two ways of reading one file.
    const double raw = medianMs(runs, [&] { rawRead(mono); });
    std::printf("Opening whole sounds (median of %d); baseline: libsndfile alone reading the 30 s WAV\n", runs);
    row("WAV 30 s 44.1 kHz mono", medianMs(runs, [&] { mustDecode(mono); }), raw);
    row("WAV 30 s 48 kHz stereo", medianMs(runs, [&] { mustDecode(stereo); }), raw);
    row("WAV 3 s 44.1 kHz mono", medianMs(runs, [&] { mustDecode(chime); }), raw);
    row("MP3 30 s 44.1 kHz", medianMs(runs, [&] { mustDecode(mp3); }), raw);
    // The sound is held, as a channel holds it, so that it is made whole.
    std::vector<PcmPtr> held;
    // assign(1, ...) replaces what was held, so at most one sound stays in memory however many
    // runs there are.
    const SoundStarted hold = [&held](PcmPtr p) { held.assign(1, std::move(p)); };
    row("WAV 30 s, playing while decoded", medianMs(runs, [&] { mustDecode(mono, hold); }), raw);
    MidiRenderer midi;
    QString error;
    // Done outside the timed calls, so the rows below don't contain it. A machine without a
    // synthesiser is no error: the other rows are already printed and the exit code stays 0.
    if (!midi.prepare(&error)) {
        std::printf("no MIDI synthesiser here (%s): the MIDI figures are left out\n", qPrintable(error));
        return 0;
    }
    row("MIDI 25 s", medianMs(runs, [&] { mustRender(midi, phrase); }), raw);
    row("MIDI 25 s, playing while rendered", medianMs(runs, [&] { mustRender(midi, phrase, hold); }), raw);
    return 0;
}
