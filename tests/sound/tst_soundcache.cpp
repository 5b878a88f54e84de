/*
 * Checks that decoded sounds are kept and served again while their file is unchanged, decoded
 * afresh once it changes, and held within a bound on bytes. The first tests drive the cache
 * directly with a decoder that counts its calls and marks each sound with the number of the call,
 * so both the count and the marker tell where a sound came from. One of them also plays a sound
 * through a mixer while the cache drops it. The last two play real files through the rig's sound
 * API, then compare the cache's counters and the tones found in the recorded mix.
 */
#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "sound/mixer.h"
#include "sound/soundcache.h"
#include "soundrig.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace sound;
using namespace testsounds;

namespace {

constexpr int kRate = kOutputRate;

// Stands in for the decoders: counts its calls, and each sound it makes
// carries the number of its call in every sample, so a test can tell which
// decode a sound came from.
struct CountingDecoder
{
    int calls = 0;
    // Length of the sounds made from now on; a test changes it to make a sound too large for the
    // bound.
    std::int64_t frames = 4800;
    bool fail = false;
    // Runs in the middle of a decode, so a test can change the file while it is being read.
    std::function<void()> duringDecode;

    // The function returned points back at this object, which must outlive it. It reads the fields
    // when it is called, so a change to `fail` or `frames` also holds for decoders handed out
    // before.
    SoundCache::Decoder decoder()
    {
        return [this](const QString &, QString *error) -> PcmPtr {
            ++calls;
            if (duringDecode)
                duringDecode();
            if (fail) {
                // Callers that do not want the message pass no place for it.
                if (error)
                    *error = QStringLiteral("not a sound");
                return nullptr;
            }
            auto pcm = std::make_shared<Pcm>();
            // Dividing by a power of two loses nothing in a float: call 2 gives 0.001953125, and
            // marker() gets back exactly 2.
            pcm->samples.assign(size_t(frames * kOutputChannels), float(calls) / 1024.0f);
            return pcm;
        };
    }
};

// Calls are counted from 1, so 0 stands for no sound or an empty one.
float marker(const PcmPtr &pcm)
{
    return pcm && !pcm->samples.empty() ? pcm->samples[0] * 1024.0f : 0.0f;
}

// ReadWrite leaves the content as it is, where opening for writing alone would empty the file. It
// creates a file that is missing, so the path should exist.
bool setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// The API is given the bare channel, while the engine is asked for the program's base name with
// the channel after it. Asking the engine for "S2" alone would name another channel.
QString alias(const QString &channel)
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + channel;
}

} // namespace

class TestSoundCache : public QObject
{
    Q_OBJECT

private slots:
    void sameFileIsDecodedOnce_data();
    void sameFileIsDecodedOnce();
    void changedFileIsDecodedAfresh_data();
    void changedFileIsDecodedAfresh();
    void failuresAreKeptForAnUnchangedFile();
    void boundEvictsTheLeastRecentlyUsed();
    void droppedSoundLivesOnWhilePlaying();
    void secondPlayIsServedWithoutDecoding_data();
    void secondPlayIsServedWithoutDecoding();
    void rewrittenFilePlaysItsNewContent_data();
    void rewrittenFilePlaysItsNewContent();
};

void TestSoundCache::sameFileIsDecodedOnce_data()
{
    QTest::addColumn<QString>("spelling"); // how the second open names the file
    QTest::newRow("same path") << "chime.wav";
    QTest::newRow("through ..") << "sub/../chime.wav";
    QTest::newRow("through a symbolic link") << "link.wav";
}

void TestSoundCache::sameFileIsDecodedOnce()
{
    QFETCH(QString, spelling);
    QTemporaryDir dir;
    const QString path = dir.filePath("chime.wav");
    QVERIFY(writeBytes(path, QByteArray(1000, 'x')));
    // The folder has to exist for the path through ".." to lead anywhere.
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(QFile::link(path, dir.filePath("link.wav")));

    SoundCache cache;
    CountingDecoder d;
    const PcmPtr first = cache.get(path, d.decoder());
    const PcmPtr second = cache.get(dir.filePath(spelling), d.decoder());
    QCOMPARE(d.calls, 1);
    // The very same object is expected, not an equal copy.
    QVERIFY(first && first == second);
    QCOMPARE(cache.stats().hits, 1u);
    QCOMPARE(cache.stats().decodes, 1u);
    QCOMPARE(cache.stats().entries, 1u);
    QCOMPARE(cache.stats().bytes, SoundCache::bytesOf(*first));
}

// Ways in which a file can change under the cache. The declaration below lets the type be a column
// of test data and has to stand outside any function or class.
enum class Change { Size, ModificationTime, Replaced, DuringDecode };
Q_DECLARE_METATYPE(Change)

void TestSoundCache::changedFileIsDecodedAfresh_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("longer, old time put back") << Change::Size;
    QTest::newRow("same bytes, new time") << Change::ModificationTime;
    QTest::newRow("replaced by another file") << Change::Replaced;
    QTest::newRow("written to while decoded") << Change::DuringDecode;
}

void TestSoundCache::changedFileIsDecodedAfresh()
{
    QFETCH(Change, change);
    QTemporaryDir dir;
    const QString path = dir.filePath("chime.wav");
    QVERIFY(writeBytes(path, QByteArray(1000, 'x')));
    SoundCache cache;
    CountingDecoder d;

    const QDateTime before = modified(path);
    // The time moves after the decoder has been called, so the file no longer is what it was when
    // the decode began. The first caller still gets its sound, but the next get() must decode
    // again.
    if (change == Change::DuringDecode)
        d.duringDecode = [&] { setModified(path, before.addSecs(-60)); };
    const PcmPtr first = cache.get(path, d.decoder());
    // The second decode must leave the file alone, or its result could not be kept either.
    d.duringDecode = nullptr;
    switch (change) {
    // The old time is put back, so the modification time cannot give the change away; one more
    // byte must be enough.
    case Change::Size:
        QVERIFY(writeBytes(path, QByteArray(1001, 'x')));
        QVERIFY(setModified(path, before));
        break;
    case Change::ModificationTime:
        QVERIFY(setModified(path, before.addSecs(5)));
        break;
    // Size and modification time both match the old file, so they cannot show that another file
    // has taken its place. The old one is removed first because QFile::rename does not overwrite.
    case Change::Replaced: {
        const QString other = dir.filePath("other.wav");
        QVERIFY(writeBytes(other, QByteArray(1000, 'x')));
        QVERIFY(setModified(other, before));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        break;
    }
    // The change was made by the hook during the first get().
    case Change::DuringDecode:
        break;
    }
    const PcmPtr second = cache.get(path, d.decoder());
    QCOMPARE(d.calls, 2);
    QCOMPARE(marker(first), 1.0f);
    QCOMPARE(marker(second), 2.0f);
    // From now on the file as it is is served from the cache.
    QCOMPARE(cache.get(path, d.decoder()), second);
    QCOMPARE(d.calls, 2);
    // The fresh sound takes the place of the outdated one and is not kept beside it.
    QCOMPARE(cache.stats().entries, 1u);
}

// A broken file is decoded once and its failure kept while it stays as it
// is; once it is put right it plays at once; a file that vanished is not
// served from the cache.
void TestSoundCache::failuresAreKeptForAnUnchangedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chime.wav");
    QVERIFY(writeBytes(path, QByteArray(1000, 'x')));
    SoundCache cache;
    CountingDecoder d;
    d.fail = true;
    QString error;
    QVERIFY(!cache.get(path, d.decoder(), &error));
    QCOMPARE(error, QStringLiteral("not a sound"));
    // Cleared so that the message seen next must come from the kept failure, as the decoder is not
    // called again.
    error.clear();
    QVERIFY(!cache.get(path, d.decoder(), &error));
    QCOMPARE(error, QStringLiteral("not a sound"));
    PcmPtr pcm;
    QCOMPARE(cache.peek(path, &pcm), SoundCache::Known::Failure);
    QCOMPARE(d.calls, 1);

    d.fail = false;
    QVERIFY(setModified(path, modified(path).addSecs(-60)));
    // A new time on the file is enough to make the kept failure count for nothing; peek() itself
    // decodes nothing.
    QCOMPARE(cache.peek(path, &pcm), SoundCache::Known::Nothing);
    QVERIFY(cache.get(path, d.decoder()));
    QCOMPARE(d.calls, 2);
    QVERIFY(cache.get(path, d.decoder()));
    QCOMPARE(d.calls, 2);
    QCOMPARE(cache.peek(path, &pcm), SoundCache::Known::Sound);
    // The failed decode was call 1, so the good sound carries a 2.
    QCOMPARE(marker(pcm), 2.0f);

    QVERIFY(QFile::remove(path));
    // The decoder here never looks at the file, so it has to be told to fail for one that is gone.
    d.fail = true;
    QVERIFY2(!cache.get(path, d.decoder()), "a missing file is handed to the decoder");
    QCOMPARE(d.calls, 3);
}

void TestSoundCache::boundEvictsTheLeastRecentlyUsed()
{
    QTemporaryDir dir;
    QStringList files;
    for (const char *name : {"a.wav", "b.wav", "c.wav", "d.wav", "big.wav"}) {
        files << dir.filePath(name);
        QVERIFY(writeBytes(files.back(), name));
    }
    CountingDecoder d;
    // The size of one sound is measured by calling the decoder outside the cache, so the bound
    // follows from what bytesOf() counts.
    const std::size_t one = SoundCache::bytesOf(*d.decoder()(QString(), nullptr));
    d.calls = 0;
    // With room for two and a half sounds, two fit and a third forces one out.
    SoundCache cache(one * 5 / 2); // room for two sounds
    std::size_t mostHeld = 0;
    // Gives 1 if the sound had to be decoded and 0 if it was kept, and notes the most bytes held
    // after any of these calls.
    const auto decodesFor = [&](const QString &path) {
        const int before = d.calls;
        cache.get(path, d.decoder());
        mostHeld = std::max(mostHeld, cache.stats().bytes);
        return d.calls - before;
    };

    QCOMPARE(decodesFor(files[0]), 1);
    QCOMPARE(decodesFor(files[1]), 1);
    QCOMPARE(decodesFor(files[0]), 0); // a is now the more recently used
    QCOMPARE(decodesFor(files[2]), 1); // b goes
    QCOMPARE(cache.stats().entries, 2u);
    QCOMPARE(decodesFor(files[0]), 0);
    QCOMPARE(decodesFor(files[2]), 0);
    QCOMPARE(decodesFor(files[1]), 1); // b again, a goes
    // This use makes b the older of the two, so a drives out b next and c and a remain.
    QCOMPARE(decodesFor(files[2]), 0);
    QCOMPARE(decodesFor(files[0]), 1);

    // A sound larger than the whole bound is played but not kept, and
    // drives nothing out.
    d.frames *= 3;
    // Three times the frames is more than two and a half sounds. The second call decodes again
    // because the first result was not kept.
    QCOMPARE(decodesFor(files[4]), 1);
    QCOMPARE(decodesFor(files[4]), 1);
    QCOMPARE(cache.stats().entries, 2u);
    d.frames /= 3;
    QCOMPARE(decodesFor(files[0]), 0);
    QVERIFY(mostHeld <= cache.maxBytes());
    // Two sounds were held at once and never more, so the room is used as well as respected.
    QCOMPARE(mostHeld, 2 * one);

    SoundCache none(0);
    d.calls = 0;
    none.get(files[0], d.decoder());
    none.get(files[0], d.decoder());
    QCOMPARE(d.calls, 2);
    QCOMPARE(none.stats().entries, 0u);
}

// The cache lets go of a sound that a channel is playing: the channel's
// share keeps it whole until the channel closes, on the caller's side.
void TestSoundCache::droppedSoundLivesOnWhilePlaying()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav");
    QVERIFY(writeBytes(a, "a"));
    QVERIFY(writeBytes(b, "b"));
    CountingDecoder d;
    // Four blocks of 512 frames: one is mixed before the sound is dropped and three after, which
    // ends it exactly.
    d.frames = 2048;
    // Room for one and a half sounds, so fetching b must drive a out.
    SoundCache cache(SoundCache::bytesOf(*d.decoder()(QString(), nullptr)) * 3 / 2);
    // The measuring call above is not to count: a is to be call 1, which is the level of 1/1024
    // looked for below.
    d.calls = 0;

    Mixer mixer;
    std::weak_ptr<const Pcm> watch;
    {
        PcmPtr pcm = cache.get(a, d.decoder());
        watch = pcm;
        // The channel takes over the test's share. The weak pointer holds none, so from here on
        // just the cache and the channel keep the sound.
        mixer.open("S2", std::move(pcm));
    }
    QVERIFY(mixer.playFromStart("S2"));
    std::vector<float> block(512 * kOutputChannels);
    mixer.mix(block.data(), 512);

    cache.get(b, d.decoder()); // drives a out
    QCOMPARE(cache.stats().entries, 1u);
    QVERIFY2(!watch.expired(), "the channel still holds the sound");
    // The one share left is the channel's.
    QCOMPARE(watch.use_count(), 1L);
    for (int i = 1; i < 4; ++i) {
        mixer.mix(block.data(), 512);
        QCOMPARE(block[0], Mixer::kChannelGain * 1.0f / 1024.0f);
        QCOMPARE(block.back(), Mixer::kChannelGain * 1.0f / 1024.0f);
    }
    QVERIFY(!mixer.isPlaying("S2"));
    QVERIFY2(!watch.expired(), "an ended sound stays open, not freed by the mix");
    mixer.close("S2");
    QVERIFY(watch.expired());
}

void TestSoundCache::secondPlayIsServedWithoutDecoding_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("wav") << "wav";
    QTest::newRow("mp3") << "mp3";
    QTest::newRow("mid") << "mid";
}

// PlaySoundFile on every step: the first play decodes, the next ones sound
// the same without decoding, and each play still closes the channel first.
void TestSoundCache::secondPlayIsServedWithoutDecoding()
{
    QFETCH(QString, kind);
    Rig rig;
    const QString path = rig.dir.filePath("chime." + kind);
    if (kind == "wav")
        QVERIFY(writeTone(path, 440, 0.5));
    else if (kind == "mp3")
        QVERIFY(writeToneMp3(path, 440, 0.5));
    else
        QVERIFY(writeBytes(path, midiPhrase(1)));

    // The positions taken around each play mark where in the recording to look for it.
    const std::int64_t first = rig.now();
    rig.api->PlaySoundFile(path, "S2", -1, 0);
    QCOMPARE(rig.engine->cacheStats().decodes, 1u);
    const std::int64_t second = rig.now();
    rig.api->PlaySoundFile(path, "S2", -1, 0);
    const std::int64_t end = rig.now();
    QCOMPARE(rig.engine->cacheStats().decodes, 1u);
    QCOMPARE(rig.engine->cacheStats().hits, 1u);
    // What is kept is the sound and no more.
    const PcmPtr sound = rig.engine->load(path);
    QVERIFY(sound);
    QCOMPARE(rig.engine->cacheStats().bytes, sizeof(Pcm) + size_t(sound->frames()) * kOutputChannels * sizeof(float));

    // Asynchronous, over a sound that still plays: cut and started again.
    rig.api->PlaySoundFile(path, "S2", 0, 0);
    // The call can return before the sound is loaded, so whether it plays can only be asked after
    // this.
    rig.engine->waitForLoads();
    QVERIFY(rig.engine->isPlaying(alias("S2")));
    rig.api->PlaySoundFile(path, "S2", 0, 0);
    rig.engine->waitForLoads();
    QVERIFY(rig.engine->isPlaying(alias("S2")));
    QCOMPARE(rig.engine->cacheStats().decodes, 1u);
    QCOMPARE(rig.engine->cacheStats().hits, 3u);

    const std::vector<float> mix = rig.mixed();
    const long long a = firstLoud(mix, 0.05f, first);
    const long long b = firstLoud(mix, 0.05f, second);
    QVERIFY(a >= first && b >= second && b < end);
    // Both plays sound alike, sample for sample.
    const long long n = std::min<long long>(kRate / 4, end - b);
    // Both stretches start at their own onset, so a different start within a block does not
    // matter. They cover at most a quarter of a second and stop at the end of the second play; the
    // loop runs over 2 * n values because each frame has two.
    double diff = 0;
    for (long long i = 0; i < 2 * n; ++i)
        diff = std::max<double>(diff, std::fabs(mix[size_t(2 * a + i)] - mix[size_t(2 * b + i)]));
    QVERIFY2(diff < 1e-6, qPrintable(QString::number(diff)));
    QVERIFY(peak(mix, b, b + n) > 0.05);
}

// What happens to the file between the two plays.
enum class Rewrite { SameSize, Longer, BrokenPutRight };
Q_DECLARE_METATYPE(Rewrite)

void TestSoundCache::rewrittenFilePlaysItsNewContent_data()
{
    QTest::addColumn<Rewrite>("rewrite");
    QTest::newRow("other tone, same size") << Rewrite::SameSize;
    QTest::newRow("other tone, longer") << Rewrite::Longer;
    QTest::newRow("broken file put right") << Rewrite::BrokenPutRight;
}

void TestSoundCache::rewrittenFilePlaysItsNewContent()
{
    QFETCH(Rewrite, rewrite);
    Rig rig;
    const QString path = rig.dir.filePath("chime.wav");
    if (rewrite == Rewrite::BrokenPutRight)
        QVERIFY(writeBytes(path, QByteArray(4096, '\x5a')));
    else
        QVERIFY(writeTone(path, 440, 0.4));
    const std::int64_t first = rig.now();
    rig.api->PlaySoundFile(path, "S2", -1, 0);
    // A file that cannot be decoded leaves the channel closed, while the other two leave their
    // sound open.
    QCOMPARE(rig.engine->isOpen(alias("S2")), rewrite != Rewrite::BrokenPutRight);

    // Written in place, as an editor saving over the chime does.
    QVERIFY(writeTone(path, 880, rewrite == Rewrite::Longer ? 0.6 : 0.4));
    const std::int64_t second = rig.now();
    rig.api->PlaySoundFile(path, "S2", -1, 0);
    const std::int64_t end = rig.now();
    QVERIFY(rig.engine->isOpen(alias("S2")));
    // Neither the old sound nor a kept failure may answer for the rewritten file.
    QCOMPARE(rig.engine->cacheStats().hits, 0u);

    const std::vector<float> mix = rig.mixed();
    const long long onset = firstLoud(mix, 0.05f, second);
    QVERIFY(onset >= second && onset < end);
    // Three tenths of a second stay inside the shortest tone written, which lasts 0.4.
    const long long len = kRate * 3 / 10;
    QVERIFY(toneLevel(mix, 880, onset, onset + len) > 0.3);
    // Hardly anything of the old tone may be left in the second play.
    QVERIFY(toneLevel(mix, 440, onset, onset + len) < 0.02);
    // From 0.5 to 0.58 seconds after the onset the old length of 0.4 is long past and the new one
    // of 0.6 still sounds, so the sound was not cut to its former length.
    if (rewrite == Rewrite::Longer)
        QVERIFY(toneLevel(mix, 880, onset + kRate / 2, onset + kRate * 58 / 100) > 0.3);
    // The broken file must have added nothing at all to the mix before it was put right.
    if (rewrite == Rewrite::BrokenPutRight)
        QCOMPARE(peak(mix, first, second), 0.0);
}

// No window is needed, but alias() asks for the program's path, which needs the core application
// this macro creates.
QTEST_GUILESS_MAIN(TestSoundCache)
#include "tst_soundcache.moc"
