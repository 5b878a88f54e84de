/*
 * Checks how sound files become stereo samples at the output rate, and which ones are turned away.
 * Each test writes a file or byte string into one temporary folder, then decodes it through a
 * shared engine, a renderer of its own or the bare decoding functions, and measures length, level,
 * onset and seams of the result. Long sounds are also followed through a callback that receives
 * the sound while it is still being filled. The order of the tests matters, because one needs a
 * process in which no MIDI file has been opened yet.
 */
#include "sound/decode.h"
#include "sound/engine.h"
#include "sound/midilength.h"
#include "testsounds.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <samplerate.h>
#include <sndfile.h>

#include <dlfcn.h>

#include <cmath>

using namespace sound;
using namespace testsounds;

namespace {

// Copies the samples out, since the signal helpers take a plain vector; a null sound gives an
// empty vector instead of a crash.
std::vector<float> samples(const PcmPtr &pcm)
{
    return pcm ? pcm->samples : std::vector<float>{};
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of its _data twin. The folder and the engine live through the whole run, so what one test loads
// or writes is still there for the next.
class TestSoundLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        EngineOptions options;
        // The tests only call load() on this engine and inspect the samples, so no real output is
        // asked for.
        options.output = EngineOptions::Output::Null;
        m_engine = std::make_unique<Engine>(options);
    }
    void cleanupTestCase() { m_engine.reset(); }

    // Has to stay the first test: any MIDI load before it would leave the synthesiser library in
    // the process and fail its opening check.
    void synthesiserOpensWithTheFirstMidiFile();
    void conversionInPiecesJoinsSeamlessly_data();
    void conversionInPiecesJoinsSeamlessly();
    void decodesToOutputFormat_data();
    void decodesToOutputFormat();
    void mp3StartsWithoutPadding_data();
    void mp3StartsWithoutPadding();
    void rendersMidi_data();
    void rendersMidi();
    void midiNeedsASoundFont_data();
    void midiNeedsASoundFont();
    void rejectsWhatCannotPlay_data();
    void rejectsWhatCannotPlay();
    void lengthIsBounded_data();
    void lengthIsBounded();
    void midiLengthIsReadFromTheEvents_data();
    void midiLengthIsReadFromTheEvents();
    void longSoundStartsWithItsFirstBlock_data();
    void longSoundStartsWithItsFirstBlock();
    void longMidiStartsWithItsFirstBlock();

private:
    // Tests reuse names in this folder, phrase.mid for one, so a test must write its file itself
    // before loading it and not count on what an earlier one left.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
};

// The last column says whether the start callback is expected: a short sound is decoded whole and
// never handed over early.
void TestSoundLoad::longSoundStartsWithItsFirstBlock_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("streamed");
    QTest::newRow("20 s at 44.1 kHz mono") << 44100 << 1 << 20.0 << true;
    QTest::newRow("20 s at 48 kHz stereo") << 48000 << 2 << 20.0 << true;
    QTest::newRow("1 s chime, decoded whole") << 44100 << 1 << 1.0 << false;
}

void TestSoundLoad::longSoundStartsWithItsFirstBlock()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(double, seconds);
    QFETCH(bool, streamed);
    // The length is not part of the name, so the 1 s row overwrites the 20 s file of the first
    // row, both being long44100-1.wav.
    const QString file = path(QStringLiteral("long%1-%2.wav").arg(rate).arg(channels));
    QVERIFY(testsounds::writeTone(file, 440, seconds, rate, channels));
    // Both starting values stand for a callback that never came: -1 is no possible frame count,
    // and true makes the later check for an incomplete sound fail.
    std::int64_t framesAtStart = -1;
    bool completeAtStart = true;
    PcmPtr handed;
    QString error;
    const PcmPtr pcm = decodeAudioFile(file, &error, defaultSndfileLibrary(), [&](PcmPtr p) {
        // The counts are taken inside the callback, because the same object goes on growing and
        // would show its final length afterwards.
        framesAtStart = p->frames();
        completeAtStart = p->complete();
        handed = p;
    });
    QVERIFY2(pcm, qPrintable(error));
    QVERIFY(pcm->complete());
    if (!streamed) {
        QCOMPARE(framesAtStart, std::int64_t(-1));
        return;
    }
    // Handed over with its first block, long before the rest was decoded,
    // and filled on to the very sound a whole decode gives.
    QCOMPARE(handed, pcm);
    QVERIFY(!completeAtStart);
    // A quarter is a loose bound for one block: 20 s at 48 kHz are 960000 frames, so fewer than
    // 240000 may be there at the start.
    QVERIFY2(framesAtStart > 0 && framesAtStart < pcm->frames() / 4, qPrintable(QString::number(framesAtStart)));
    const PcmPtr whole = decodeAudioFile(file, &error);
    // Without a callback the same file takes the whole decode, recognised by its unset fill, and
    // serves as the reference.
    QVERIFY(whole && !whole->fill);
    QVERIFY2(std::abs(pcm->frames() - whole->frames()) <= 2,
             qPrintable(QStringLiteral("%1 / %2").arg(pcm->frames()).arg(whole->frames())));
    double worst = 0;
    // Samples are interleaved, so frames are multiplied by the channel count; the shorter length
    // bounds the index, as the two may differ by up to two frames.
    for (std::int64_t i = 0; i < std::min(pcm->frames(), whole->frames()) * kOutputChannels; ++i)
        worst = std::max(worst, double(std::fabs(pcm->samples[size_t(i)] - whole->samples[size_t(i)])));
    QVERIFY2(worst < 1e-3, qPrintable(QString::number(worst)));
}

void TestSoundLoad::longMidiStartsWithItsFirstBlock()
{
    if (systemSoundFont().isEmpty())
        QSKIP("no General MIDI soundfont");
    const QByteArray phrase = testsounds::midiPhrase(8); // four seconds
    MidiRenderer renderer;
    QString error;
    // The reference is rendered without a callback by the same renderer that then renders
    // piecewise, so both share one soundfont and one setup.
    const PcmPtr whole = renderer.render(phrase, &error);
    QVERIFY2(whole, qPrintable(error));
    std::int64_t framesAtStart = -1;
    bool completeAtStart = true;
    PcmPtr playing; // as a channel holds it
    const PcmPtr pcm = renderer.render(phrase, &error, [&](PcmPtr p) {
        framesAtStart = p->frames();
        completeAtStart = p->complete();
        playing = p;
    });
    QVERIFY2(pcm, qPrintable(error));
    QVERIFY(!completeAtStart);
    QVERIFY2(framesAtStart > 0 && framesAtStart < pcm->frames() / 4, qPrintable(QString::number(framesAtStart)));
    QVERIFY(pcm->complete());
    // The same piece as a whole rendering, quiet end trimmed alike.
    QCOMPARE(pcm->frames(), whole->frames());
    // The synthesiser's effects differ a little from one rendering to the next.
    const auto rms = [](const Pcm &p) {
        double sum = 0;
        for (std::int64_t i = 0; i < p.frames() * kOutputChannels; ++i)
            sum += double(p.samples[size_t(i)]) * p.samples[size_t(i)];
        // The sum runs over both channels but is divided by frames, which makes the value larger
        // by the square root of two; that factor cancels in the ratio below. The lower bound of 1
        // keeps an empty sound from dividing by zero.
        return std::sqrt(sum / double(std::max<std::int64_t>(p.frames(), 1)));
    };
    // Loudness is compared instead of single samples, with 5% allowed for the varying effects.
    QVERIFY2(std::fabs(rms(*pcm) / rms(*whole) - 1) < 0.05,
             qPrintable(QStringLiteral("%1 / %2").arg(rms(*pcm)).arg(rms(*whole))));
}

// Runs first: no MIDI file has been opened in this process yet.
void TestSoundLoad::synthesiserOpensWithTheFirstMidiFile()
{
    const QByteArray library = QFile::encodeName(defaultSynthLibrary());
    QVERIFY(library.startsWith("libfluidsynth.so."));
    const auto isLoaded = [&] {
        // RTLD_NOLOAD makes dlopen a mere question: it returns a handle only if the library is
        // already in the process and loads nothing itself. The handle still counts as a reference,
        // so without the dlclose the probe would keep the library loaded.
        void *h = dlopen(library.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h); // only the reference NOLOAD took
        return h != nullptr;
    };
    QVERIFY2(!isLoaded(), "the synthesiser is not part of the program's start");
    // The WAV comes before the MIDI file to show that loading a sound as such does not bring the
    // synthesiser in.
    QVERIFY(writeTone(path("first.wav"), 440, 0.2));
    QVERIFY(m_engine->load(path("first.wav")));
    QVERIFY(!isLoaded());
    QVERIFY(writeBytes(path("first.mid"), midiPhrase(1)));
    QVERIFY(m_engine->load(path("first.mid")));
    QVERIFY(isLoaded());
}

void TestSoundLoad::conversionInPiecesJoinsSeamlessly_data()
{
    // The rows cover raising and lowering the rate, a rate with no simple ratio to the output's,
    // and more channels than the output has.
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("44.1 kHz mono") << 44100 << 1;
    QTest::newRow("44.1 kHz stereo") << 44100 << 2;
    QTest::newRow("22.05 kHz stereo") << 22050 << 2;
    QTest::newRow("11.025 kHz mono") << 11025 << 1;
    QTest::newRow("96 kHz stereo") << 96000 << 2;
    QTest::newRow("odd rate 44101 Hz") << 44101 << 1;
    QTest::newRow("six channels") << 32000 << 6;
}

// A long sound is converted in pieces on several threads; the result must be
// the one conversion of the whole, with no click where pieces meet.
void TestSoundLoad::conversionInPiecesJoinsSeamlessly()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    // The odd 123 frames keep the length from being a round number of seconds: at 44.1 kHz it is
    // 176523 frames.
    const long long frames = 4LL * rate + 123;
    std::vector<float> in(size_t(frames * channels));
    for (long long f = 0; f < frames; ++f) {
        // The frequency heard is the slope of the phase, 200 + 300c + 800t. Channel 0 thus climbs
        // from 200 Hz to about 3400 Hz after four seconds, still below the 5512 Hz that the lowest
        // rate, 11.025 kHz, can carry. With the pitch always moving, a piece joined at the wrong
        // place shows up as a difference.
        const double t = double(f) / rate;
        for (int c = 0; c < channels; ++c) // a sweep, different on each side
            in[size_t(f * channels + c)] = float(0.5 * std::sin(2 * M_PI * (200 + 300 * c + 400 * t) * t));
    }
    Pcm pcm;
    QString error;
    QVERIFY2(toOutputFormat(in.data(), frames, channels, rate, pcm, &error), qPrintable(error));

    // Only the first two channels are expected in the output, so the reference is built from those
    // alone; for mono one channel is kept.
    const int kept = std::min(channels, 2);
    std::vector<float> narrow(size_t(frames * kept));
    for (long long f = 0; f < frames; ++f)
        for (int c = 0; c < kept; ++c)
            narrow[size_t(f * kept + c)] = in[size_t(f * channels + c)];
    // Room for the converted length plus 64 spare frames. For 44.1 kHz, 176523 frames become about
    // 192134, so 192197 fit.
    std::vector<float> whole(size_t(double(frames) * kOutputRate / rate + 64) * size_t(kept));
    SRC_DATA data{};
    data.data_in = narrow.data();
    data.input_frames = long(frames);
    data.data_out = whole.data();
    // libsamplerate counts frames, not samples, hence the division by the channels kept.
    data.output_frames = long(whole.size()) / kept;
    data.src_ratio = double(kOutputRate) / rate;
    data.end_of_input = 1;
    // One unbroken conversion is the reference, and zero means success. If toOutputFormat changes
    // its converter type, this one has to follow, or the two are no longer comparable.
    QCOMPARE(src_simple(&data, SRC_SINC_FASTEST, kept), 0);

    // The lengths must agree exactly: a frame lost or doubled at a join would shift everything
    // after it.
    QCOMPARE(pcm.frames(), std::int64_t(data.output_frames_gen));
    double worst = 0;
    for (long long f = 0; f < pcm.frames(); ++f)
        for (int c = 0; c < 2; ++c)
            worst = std::max(
                worst,
                double(std::fabs(pcm.samples[size_t(2 * f + c)] - whole[size_t(f * kept + std::min(c, kept - 1))])));
    QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
}

void TestSoundLoad::decodesToOutputFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    // Coarser coding gets more room: 8-bit samples add noise and MP3 does not keep the waveform.
    QTest::addColumn<double>("tolerance"); // of the tone's level

    const int pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    QTest::newRow("wav 44.1 kHz mono") << "a.wav" << 44100 << 1 << pcm16 << 0.02;
    QTest::newRow("wav 48 kHz stereo") << "b.wav" << 48000 << 2 << pcm16 << 0.02;
    QTest::newRow("wav 22.05 kHz float") << "c.wav" << 22050 << 1 << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 0.02;
    QTest::newRow("wav 8 kHz 8-bit") << "d.wav" << 8000 << 1 << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 0.03;
    QTest::newRow("mp3") << "e.mp3" << 44100 << 1 << mp3 << 0.1;
    // Holds MP3 data under a .wav name, so the format has to be found from the contents.
    QTest::newRow("mp3 named wav") << "f.wav" << 44100 << 1 << mp3 << 0.1;
}

// Whatever the file's rate and channels, the sound comes out as stereo at the
// output rate with its pitch, level and length kept.
void TestSoundLoad::decodesToOutputFormat()
{
    QFETCH(QString, name);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);
    QFETCH(double, tolerance);
    QVERIFY(writeTone(path(name), 440, 1.0, rate, channels, format, 0.5));

    QString error;
    const PcmPtr pcm = m_engine->load(path(name), &error);
    QVERIFY2(pcm, qPrintable(error));
    // The mask strips the sample coding and leaves the container type. MP3 stores whole frames of
    // 1152 samples, 26 ms at 44.1 kHz, so its length may run over by up to 80 ms.
    const bool lossy = (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    QVERIFY2(pcm->seconds() > 0.98 && pcm->seconds() < (lossy ? 1.08 : 1.01),
             qPrintable(QString::number(pcm->seconds())));

    const std::vector<float> s = samples(pcm);
    // Measured from 0.1 s to 0.9 s, to leave out the edges where filters and codec padding disturb
    // the tone.
    const double level = toneLevel(s, 440, 4800, 43200);
    QVERIFY2(std::abs(level - 0.5) < tolerance, qPrintable(QString::number(level)));
    // Mono samples taken as stereo pairs would play twice as fast and turn 440 Hz into 880 Hz.
    QVERIFY2(toneLevel(s, 880, 4800, 43200) < 0.02, "no octave appears");
    // The tone is the same in both channels, whether the file was mono or stereo, so left and
    // right must match exactly.
    for (long long f = 10000; f < 10100; ++f)
        QCOMPARE(s[size_t(2 * f)], s[size_t(2 * f + 1)]);
}

void TestSoundLoad::mp3StartsWithoutPadding_data()
{
    QTest::addColumn<bool>("tagged");
    QTest::newRow("with length tag") << true;
    QTest::newRow("without length tag") << false;
}

// Without its length tag an MP3 decodes with the encoder's padding in front
// and a header estimate of its length far too short; the whole second of
// tone is kept and the padding dropped, so a chime starts with its button.
void TestSoundLoad::mp3StartsWithoutPadding()
{
    QFETCH(bool, tagged);
    QVERIFY(writeToneMp3(path("pad.mp3"), 440, 1.0));
    // The tagged file is written first and its tag then removed, so the two rows carry the same
    // audio.
    if (!tagged)
        QVERIFY(writeBytes(path("pad.mp3"), withoutLengthTag(readBytes(path("pad.mp3")))));
    const PcmPtr pcm = m_engine->load(path("pad.mp3"));
    QVERIFY(pcm);
    const long long onset = firstLoud(pcm->samples, 0.05f);
    // 48 frames are a millisecond, so the tone must begin within 5 ms; a negative onset means that
    // nothing loud was found.
    QVERIFY2(onset >= 0 && onset < 48 * 5, qPrintable(QString::number(onset)));
    const long long end = lastLoud(pcm->samples, 0.05f);
    // One second is 48000 frames, with about 20 ms allowed each way. Measuring from onset to end
    // catches tone cut off along with the padding.
    QVERIFY2(end - onset > 47000 && end - onset < 49000, qPrintable(QString::number(end - onset)));
}

void TestSoundLoad::rendersMidi_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray smf = midiPhrase(2);
    // RIFF sizes are little-endian whatever the host, so the number is converted before its four
    // bytes are copied.
    auto le32 = [](qsizetype v) {
        const quint32 le = qToLittleEndian(quint32(v));
        return QByteArray(reinterpret_cast<const char *>(&le), 4);
    };
    // The outer size counts what follows it: 4 bytes for RMID, 8 for the data chunk's name and
    // size, then the MIDI file. A 60-byte file gives 72 outside and 60 inside.
    const QByteArray rmid = "RIFF" + le32(4 + 8 + smf.size()) + "RMIDdata" + le32(smf.size()) + smf;
    QTest::newRow("standard MIDI file") << smf;
    QTest::newRow("RIFF RMID") << rmid;
}

// The phrase is two quarter notes at 120 BPM: one second of notes and the
// piano's release, without the player's idle time after the last event.
void TestSoundLoad::rendersMidi()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(path("phrase.mid"), bytes));
    QString error;
    const PcmPtr pcm = m_engine->load(path("phrase.mid"), &error);
    QVERIFY2(pcm, qPrintable(error));
    // Over 1.0 s shows that the release is kept after the notes, under 2.5 s that the idle time is
    // cut.
    QVERIFY2(pcm->seconds() > 1.0 && pcm->seconds() < 2.5, qPrintable(QString::number(pcm->seconds())));
    const std::vector<float> s = pcm->samples;
    QVERIFY2(firstLoud(s, 0.02f) < 48 * 20, "the first note starts at once");
    // At 120 BPM a quarter note lasts 24000 frames, so this window holds the first note and the
    // next one the second.
    QVERIFY2(peak(s, 0, 24000) > 0.1, qPrintable(QString::number(peak(s, 0, 24000))));
    QVERIFY2(peak(s, 24000, 48000) > 0.1, "the second note sounds");
    QVERIFY2(peak(s, 0, pcm->frames()) <= 1.0, "no clipping");

    // A second render of the same file gives the same sound.
    const PcmPtr again = m_engine->load(path("phrase.mid"));
    QVERIFY(again);
    // Only the length is compared, because the effects may make the samples themselves differ a
    // little.
    QCOMPARE(again->frames(), pcm->frames());
}

void TestSoundLoad::midiNeedsASoundFont_data()
{
    QTest::addColumn<QString>("soundFont"); // in the test's folder; empty: the system's
    QTest::addColumn<QString>("library"); // empty: the system's
    QTest::addColumn<QString>("reason");
    // Nothing in this test class writes none.sf2, so the path leads to a missing file.
    QTest::newRow("no soundfont") << "none.sf2"
                                  << ""
                                  << "soundfont";
    QTest::newRow("no synthesiser library") << ""
                                            << "libno-such-synth.so.9"
                                            << "libno-such-synth.so.9";
}

// Without a soundfont, or without the synthesiser library, a MIDI file fails
// to open like a broken one, with a reason; other sounds are not affected.
void TestSoundLoad::midiNeedsASoundFont()
{
    QFETCH(QString, soundFont);
    QFETCH(QString, library);
    QFETCH(QString, reason);
    // The choice of soundfont and library is passed at construction, so each row needs its own
    // engine and leaves the shared one alone.
    EngineOptions options;
    options.output = EngineOptions::Output::Null;
    // An empty column leaves the option at its default, so that just one part is missing in each
    // row.
    if (!soundFont.isEmpty())
        options.soundFont = path(soundFont);
    if (!library.isEmpty())
        options.synthLibrary = library;
    Engine engine(options);
    QVERIFY(writeBytes(path("phrase.mid"), midiPhrase(2)));
    QVERIFY(writeTone(path("tone.wav"), 440, 0.5));
    QString error;
    QVERIFY(!engine.load(path("phrase.mid"), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(engine.load(path("tone.wav")));
    QVERIFY(!engine.load(path("phrase.mid"))); // and again, without a crash
}

void TestSoundLoad::rejectsWhatCannotPlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray garbage;
    // A fixed formula gives the same bytes on each run, starting with 13 and 151. As 251 is prime,
    // the pattern repeats only after 251 bytes.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    const QByteArray midi = midiPhrase(4);

    QTest::newRow("garbage wav") << "garbage.wav" << garbage;
    QTest::newRow("garbage mid") << "garbage.mid" << garbage;
    QTest::newRow("text named mp3") << "text.mp3" << QByteArray("これは音ではありません\r\n");
    QTest::newRow("empty file") << "empty.wav" << QByteArray();
    QTest::newRow("header-only wav") << "header.wav" << headerOnlyWav();
    QTest::newRow("midi header then garbage") << "junk.mid" << (QByteArray("MThd") + garbage);
    // The track's header still states the full length, so the data ends before the track does.
    QTest::newRow("truncated midi") << "cut.mid" << midi.left(midi.size() - 9);
    // A MIDI header is 14 bytes, four of name, four of length and six of content, so what is left
    // is a whole header with no track.
    QTest::newRow("midi header only") << "head.mid" << midi.left(14);
    // The length 12 is given because the text holds zero bytes; without it the array would end
    // after the fifth byte.
    QTest::newRow("RMID without data") << "empty.mid" << QByteArray("RIFF\x04\0\0\0RMID", 12);
    for (const HostileSound &h : hostileSounds())
        QTest::newRow(h.name) << QString::fromUtf8(h.name) << h.bytes;
}

// A sound up to the bound plays whole; a longer one is refused, whatever
// its decoder.
void TestSoundLoad::lengthIsBounded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    // The low rate and single channel keep these long files small.
    QTest::newRow("wav just under") << "wav" << kMaxSoundSeconds - 1 << true << 8000 << 1;
    QTest::newRow("wav just over") << "wav" << kMaxSoundSeconds + 1 << false << 8000 << 1;
    QTest::newRow("wav far over") << "wav" << 10 * kMaxSoundSeconds << false << 8000 << 1;
    // Too long to be kept whole at its own rate: converted as it is read.
    QTest::newRow("long stereo wav") << "wav" << 40.0 << true << 44100 << 2;
    QTest::newRow("long stereo wav just over") << "wav" << kMaxSoundSeconds + 1 << false << 44100 << 2;
    QTest::newRow("midi just under") << "mid" << kMaxSoundSeconds - 1 << true << 0 << 0;
    QTest::newRow("midi just over") << "mid" << kMaxSoundSeconds + 1 << false << 0 << 0;
}

void TestSoundLoad::lengthIsBounded()
{
    QFETCH(QString, kind);
    QFETCH(double, seconds);
    QFETCH(bool, plays);
    QFETCH(int, rate);
    QFETCH(int, channels);
    const QString file = path(QStringLiteral("long.") + kind);
    if (kind == "wav")
        QVERIFY(writeTone(file, 440, seconds, rate, channels));
    else
        QVERIFY(writeBytes(file, midiPhrase(int(seconds * 2))));
    QString error;
    const PcmPtr pcm = m_engine->load(file, &error);
    QCOMPARE(bool(pcm), plays);
    if (plays) {
        // The second of tolerance leaves room for the release after a MIDI file's last note.
        QVERIFY2(std::abs(pcm->seconds() - seconds) < 1.0, qPrintable(QString::number(pcm->seconds())));
        if (kind == "wav") // the same tone all through, with no seam
            QVERIFY(toneLevel(pcm->samples, 440, pcm->frames() / 2, pcm->frames() / 2 + 4800) > 0.45);
    } else
        QVERIFY2(error.contains("longer than"), qPrintable(error));
}

void TestSoundLoad::rejectsWhatCannotPlay()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(path(name), bytes));
    QString error;
    // A refusal must come with a reason, not just a null sound.
    QVERIFY(!m_engine->load(path(name), &error));
    QVERIFY(!error.isEmpty());
}

void TestSoundLoad::midiLengthIsReadFromTheEvents_data()
{
    QTest::addColumn<QByteArray>("smf");
    QTest::addColumn<double>("seconds"); // negative: cannot be read
    const QByteArray phrase = midiPhrase(4);
    QTest::newRow("four quarters at 120") << phrase << 2.0;
    QTest::newRow("RMID unwrapped") << standardMidiFile(phrase) << 2.0;
    // A tempo event holds microseconds per quarter note in three bytes, at most 16777215.
    // Thirty-six such quarters last about 604 s, so few ticks can make a very long sound.
    QTest::newRow("one note of ten minutes") << hostileSounds()[0].bytes << 36 * 16.777215;
    QTest::newRow("silence of ten minutes") << hostileSounds()[1].bytes << 36 * 16.777215;
    // Two tracks, the tempo in the first; running status in the second.
    QTest::newRow("format 1") << QByteArray::fromHex("4d546864000000060001000201e0"
                                                     "4d54726b0000000b00ff51030f424000ff2f00"
                                                     "4d54726b0000000c00903c408f003c0000ff2f00")
                              << 4.0;
    // 25 frames of 40 ticks make 1000 ticks a second, so the 2 seconds are 2000 ticks and tempo
    // plays no part.
    QTest::newRow("SMPTE 25 fps, 40 ticks a frame") << QByteArray::fromHex("4d5468640000000600000001e728"
                                                                           "4d54726b0000000c00903c408f503c0000ff2f00")
                                                    << 2.0;
    QTest::newRow("cut in a track") << phrase.chopped(9) << -1.0;
    QTest::newRow("header only") << phrase.left(14) << -1.0;
    QTest::newRow("not MIDI") << QByteArray("RIFF....WAVE") << -1.0;
}

void TestSoundLoad::midiLengthIsReadFromTheEvents()
{
    QFETCH(QByteArray, smf);
    QFETCH(double, seconds);
    const double got = midiLength(smf);
    // Any negative result counts as unreadable; the -1 in the rows is only a marker and is not
    // compared.
    if (seconds < 0)
        QVERIFY2(got < 0, qPrintable(QString::number(got)));
    else
        QVERIFY2(std::abs(got - seconds) < 0.01, qPrintable(QString::number(got)));
}

// Runs with a core application only, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestSoundLoad)
#include "tst_soundload.moc"
