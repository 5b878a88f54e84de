/*
 * Checks how text is cut into pieces, which WAV headers are accepted, and how the Open JTalk
 * engine speaks, stops, prepares ahead and keeps its settings. The first two are table-driven and
 * need neither the program nor an engine. The speech tests build a rig, create the engine on it
 * with settings in the rig's folder, hand over text and keep the event loop turning until the
 * speech is done. Those that judge sound then drop the speech engine and measure the voice in the
 * rig's recorded mix; durations are checked against wide bounds, since the exact length depends on
 * the voice.
 */
#include "framerecorder.h"
#include "soundrig.h"

#include "sound/mdlktape.h"
#include "sound/openjtalk.h"
#include "sound/voicedialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// 10 ms windows whose mean level is above a whisper: how long speech sounds.
double voicedSeconds(const std::vector<float> &stereo, long long from = 0, long long to = -1)
{
    const long long frames = (long long)stereo.size() / 2;
    // A negative end means the whole recording, and an end past the recording is pulled back, so
    // the loop below cannot read beyond the samples.
    if (to < 0 || to > frames)
        to = frames;
    int voiced = 0;
    // Windows do not overlap, and a rest shorter than 480 frames is left out: 1000 frames give two
    // windows, and the last 40 are not looked at.
    for (long long w = from; w + 480 <= to; w += 480) {
        double sum = 0;
        // Only the left sample of each stereo pair is read.
        for (long long i = w; i < w + 480; ++i)
            sum += std::abs(stereo[size_t(2 * i)]);
        if (sum / 480 > 0.005)
            ++voiced;
    }
    // A hundred windows make a second, so 150 voiced ones give 1.5. Pauses inside the speech are
    // not counted.
    return voiced / 100.0;
}

// The engine's settings in the test's folder, not the user's.
sound::OpenJTalkSetup setupIn(const QTemporaryDir &dir)
{
    // The defaults supply the program and dictionary found on this machine. The settings file and
    // the second voice folder lie in the temporary folder, so each test starts without kept
    // settings and may add voices of its own.
    sound::OpenJTalkSetup s = sound::OpenJTalkSetup::defaults();
    s.voiceFolders = {QStringLiteral("/usr/share/hts-voice"), dir.filePath(QStringLiteral("voices"))};
    s.settingsFile = dir.filePath(QStringLiteral("voice.ini"));
    s.channel = QStringLiteral("TestVoice");
    return s;
}

// This has to be a macro: QSKIP leaves the function it is expanded in, so inside a helper function
// it would end the helper and not the test.
#define REQUIRE_OPEN_JTALK()                                                                                           \
    do {                                                                                                               \
        if (sound::OpenJTalkSetup::defaults().program.isEmpty())                                                       \
            QSKIP("open_jtalk is not installed");                                                                      \
    } while (false)

// Waits until the text handed over has been spoken to its end.
bool waitSpoken(sound::OpenJTalkEngine &e, int timeoutMs = 60000)
{
    // Right after speak() the engine does not report speaking yet. Without this first turn of the
    // event loop the wait below could end before the speech has begun.
    QTest::qWait(1);
    QElapsedTimer t;
    t.start();
    // qWait keeps the event loop running between looks. On a timeout the speech is still going and
    // the result is false.
    while (e.isSpeaking() && t.elapsed() < timeoutMs)
        QTest::qWait(20);
    return !e.isSpeaking();
}

} // namespace

class TstOpenJTalk : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void wavHeader_data();
    void wavHeader();
    void speaksASentence();
    void stopEndsSpeech();
    void newTextCutsOffTheOld();
    void preparedAhead();
    void cacheStaysBounded();
    void missingPartsReportUnavailable_data();
    void missingPartsReportUnavailable();
    void voicesAndSettingsKept();
};

void TstOpenJTalk::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("one sentence") << "次は、市役所前です。" << 600 << QStringList{"次は、市役所前です。"};
    QTest::newRow("sentences") << "次は、市役所前です。お降りの方は、ボタンを押してください" << 600
                               << QStringList{"次は、市役所前です。", "お降りの方は、ボタンを押してください"};
    // A kana or a Japanese comma takes three bytes in UTF-8, so the first two phrases of four
    // characters fill the 24 bytes exactly and the third starts a new piece.
    QTest::newRow("long sentence at its commas")
        << "あいう、かきく、さしす。" << 24 << QStringList{"あいう、かきく、", "さしす。"};
    QTest::newRow("no comma to cut at") << "あいうえおかきく" << 12 << QStringList{"あいうえ", "おかきく"};
    QTest::newRow("line ends") << "次は\r\n駅前" << 600 << QStringList{"次は  駅前"};
    // Counted as three bytes each, the five ASCII characters of the first amount make 15, and the
    // two characters after them bring it to 21 of 24. By plain UTF-8 length the whole text would
    // be 19 bytes and stay in one piece.
    QTest::newRow("ASCII counts full-width, no cut in 1,000")
        << "1,000円、2,000円" << 24 << QStringList{"1,000円、", "2,000円"};
    QTest::newRow("nothing to speak") << "。、 ！" << 600 << QStringList{};
}

void TstOpenJTalk::split()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QStringList, pieces);
    const QStringList got = sound::splitForSynthesis(text, maxBytes);
    QCOMPARE(got, pieces);
    // The limit must hold for the real UTF-8 length too, whatever way the pieces were counted.
    for (const QString &p : got)
        QVERIFY(p.toUtf8().size() <= maxBytes);
}

namespace {

// A short 16-bit WAV whose header claims `channels` and `rate`.
QByteArray wavClaiming(int channels, quint32 rate)
{
    // Starts from a well-formed mono file and overwrites just the two header fields, channels at
    // byte 22 and rate at byte 24, both little-endian as WAV demands. The samples stay as they
    // were, so a refusal comes from the claim and not from missing data.
    QByteArray b = testsounds::monoWav(16000, std::vector<std::int16_t>(64, 1000));
    qToLittleEndian<quint16>(quint16(channels), b.data() + 22);
    qToLittleEndian<quint32>(rate, b.data() + 24);
    return b;
}

} // namespace

// The rates sit on both sides of each limit: 7999 is refused and 8000 taken, 192000 taken and
// 192001 refused. The largest 32-bit value would turn into -1 if it were read as a signed int.
void TstOpenJTalk::wavHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QByteArray() << false;
    // The length is given because the text holds zero bytes, at which it would otherwise end.
    QTest::newRow("not RIFF") << QByteArray("RIFX\0\0\0\0WAVE", 12) << false;
    // In a plain WAV the RIFF and format parts take 12 + 24 = 36 bytes, so the cut falls just
    // before the data chunk.
    QTest::newRow("no data chunk") << testsounds::headerOnlyWav().left(36) << false;
    QTest::newRow("1 Hz") << wavClaiming(1, 1) << false;
    QTest::newRow("7999 Hz") << wavClaiming(1, 7999) << false;
    QTest::newRow("8 kHz") << wavClaiming(1, 8000) << true;
    QTest::newRow("192 kHz stereo") << wavClaiming(2, 192000) << true;
    QTest::newRow("192001 Hz") << wavClaiming(1, 192001) << false;
    QTest::newRow("no channel") << wavClaiming(0, 48000) << false;
    QTest::newRow("three channels") << wavClaiming(3, 48000) << false;
    QTest::newRow("4 G Hz") << wavClaiming(1, 0xFFFFFFFFu) << false;
}

void TstOpenJTalk::wavHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QCOMPARE(bool(sound::parseWav(bytes)), accepted);
}

void TstOpenJTalk::speaksASentence()
{
    REQUIRE_OPEN_JTALK();
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, setupIn(rig.dir));
    QVERIFY(speech);
    const QString text = QStringLiteral("次は、市役所前です。運賃は210円です。");
    speech->speak(text);
    QVERIFY(!speech->isSpeaking()); // heard from the next turn of the event loop on
    QVERIFY(waitSpoken(*speech));
    QVERIFY(speech->lastTiming().firstSamples > speech->lastTiming().handedOver);
    speech.reset();
    const std::vector<float> mix = rig.mixed();
    // Some twenty morae with a number read out: two to six seconds of voice.
    const double voiced = voicedSeconds(mix);
    QVERIFY2(voiced > 1.5 && voiced < 8.0, qPrintable(QString::number(voiced)));
    QVERIFY(testsounds::peak(mix, 0, (long long)mix.size() / 2) > 0.05);
}

void TstOpenJTalk::stopEndsSpeech()
{
    REQUIRE_OPEN_JTALK();
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, setupIn(rig.dir));
    QVERIFY(speech);
    speech->speak(QStringLiteral("お降りの方は、お近くのボタンでお知らせください。次は、終点、駅前です。"
                                 "お忘れ物のないよう、ご注意ください。"));
    // A time still at zero means that no samples have come yet. Synthesis takes a varying time, so
    // the test waits for the first samples before it mixes on and stops.
    QTRY_VERIFY_WITH_TIMEOUT(speech->lastTiming().firstSamples.time_since_epoch().count() != 0, 30000);
    QVERIFY(rig.mixFor(700));
    QVERIFY(speech->isSpeaking());
    speech->stop();
    QVERIFY(!speech->isSpeaking());
    const long long stoppedAt = rig.now();
    QVERIFY(rig.mixFor(600));
    speech.reset();
    const std::vector<float> mix = rig.mixed();
    // Voice before the stop shows that the silence after it is the work of stop(), not of speech
    // that never sounded. The check after it leaves out 4800 frames, a tenth of a second.
    QVERIFY(voicedSeconds(mix, 0, stoppedAt) > 0.1);
    // A block or two may have been mixed as the stop came.
    QCOMPARE(voicedSeconds(mix, stoppedAt + 4800), 0.0);
}

void TstOpenJTalk::newTextCutsOffTheOld()
{
    REQUIRE_OPEN_JTALK();
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, setupIn(rig.dir));
    QVERIFY(speech);
    // Three sentences, some seven seconds of voice, cut off after the first
    // words by a short one.
    speech->speak(QStringLiteral("お降りの方は、お近くのボタンでお知らせください。次は、終点、駅前です。"
                                 "お忘れ物のないよう、ご注意ください。"));
    QTRY_VERIFY_WITH_TIMEOUT(speech->lastTiming().firstSamples.time_since_epoch().count() != 0, 30000);
    QVERIFY(rig.mixFor(700));
    speech->speak(QStringLiteral("終点です。"));
    QVERIFY(waitSpoken(*speech));
    speech.reset();
    const std::vector<float> mix = rig.mixed();
    const double voiced = voicedSeconds(mix);
    // The upper bound lies well below the length of the first text, so speech that was merely
    // followed by the new text would fail here.
    QVERIFY2(voiced > 0.5 && voiced < 3.5, qPrintable(QString::number(voiced)));
}

void TstOpenJTalk::preparedAhead()
{
    REQUIRE_OPEN_JTALK();
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, setupIn(rig.dir));
    QVERIFY(speech);
    const QStringList texts{QStringLiteral("次は、市役所前です。"), QStringLiteral("終点、駅前です。")};
    speech->prepare(texts);
    QTRY_VERIFY_WITH_TIMEOUT(speech->idle(), 60000);
    for (const QString &t : texts)
        QVERIFY(speech->isPrepared(t));
    QVERIFY(!speech->isPrepared(QStringLiteral("ご乗車ありがとうございます。")));
    speech->speak(texts[1]);
    QVERIFY(waitSpoken(*speech));
    QVERIFY(speech->lastTiming().wasPrepared);

    // Other settings make other speech: nothing is prepared for them.
    sound::VoiceSettings faster = speech->settings();
    faster.speed = 1.5;
    speech->setSettings(faster);
    // Checked with no turn of the event loop since the change. The next line then expects the text
    // to become prepared again without another call of prepare().
    QVERIFY(!speech->isPrepared(texts[0]));
    QTRY_VERIFY_WITH_TIMEOUT(speech->isPrepared(texts[0]), 60000);
}

void TstOpenJTalk::cacheStaysBounded()
{
    REQUIRE_OPEN_JTALK();
    testsounds::Rig rig;
    sound::OpenJTalkSetup setup = setupIn(rig.dir);
    setup.cacheBytes = 300 * 1024; // some three seconds of speech
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, setup);
    QVERIFY(speech);
    QStringList texts;
    for (const char *stop : {"中央通り", "本町二丁目", "市役所前", "桜町", "図書館前", "東小学校"})
        texts << QStringLiteral("次は、%1です。").arg(QString::fromUtf8(stop));
    speech->prepare(texts);
    QTRY_VERIFY_WITH_TIMEOUT(speech->idle(), 60000);
    // A cache that kept nothing would also stay within its bound, so it must hold something.
    QVERIFY(speech->cacheBytes() > 0);
    QVERIFY(speech->cacheBytes() <= setup.cacheBytes);
    // Speaking pushes the least recently used out, and still stays within.
    for (const QString &t : texts) {
        speech->speak(t);
        QVERIFY(waitSpoken(*speech));
        QVERIFY(speech->cacheBytes() <= setup.cacheBytes);
    }
}

void TstOpenJTalk::missingPartsReportUnavailable_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("told");
    QTest::newRow("program") << "program"
                             << "open_jtalk が見つかりません";
    QTest::newRow("dictionary") << "dictionary"
                                << "辞書が見つかりません";
    QTest::newRow("voice") << "voice"
                           << "声（.htsvoice）が見つかりません";
}

void TstOpenJTalk::missingPartsReportUnavailable()
{
    QFETCH(QString, missing);
    QFETCH(QString, told);
    testsounds::Rig rig;
    testsounds::FrameRecorder frame;
    frame.audio = rig.engine.get();
    frame.setup = setupIn(rig.dir);
    // One part at a time is pointed at a path that does not exist, while the others keep their
    // defaults, so the message has to name the right one.
    if (missing == QLatin1String("program"))
        frame.setup.program = rig.dir.filePath(QStringLiteral("no_open_jtalk"));
    else if (missing == QLatin1String("dictionary"))
        frame.setup.dictionary = rig.dir.filePath(QStringLiteral("nodic"));
    else
        frame.setup.voiceFolders = {rig.dir.filePath(QStringLiteral("novoices"))};
    // The skip comes after the change: the row for the missing program has a path set by then and
    // runs even where open_jtalk is not installed, while the other rows need the real program.
    if (frame.setup.program.isEmpty())
        QSKIP("open_jtalk is not installed");

    QString why;
    QVERIFY(!sound::OpenJTalkEngine::create(*rig.engine, frame.setup, &why));
    QVERIFY2(why.startsWith(told), qPrintable(why));

    sound::mdlK_Tape tape(frame);
    tape.InitSpeech();
    QCOMPARE(frame.caption, QStringLiteral("音合使用不可"));
    QCOMPARE(frame.toolTip, why); // the user is told what is missing
    QVERIFY(!frame.enabled);
    QVERIFY(!tape.SpeechAvailable());
}

void TstOpenJTalk::voicesAndSettingsKept()
{
    REQUIRE_OPEN_JTALK();
    testsounds::Rig rig;
    const sound::OpenJTalkSetup setup = setupIn(rig.dir);
    const QStringList system = sound::findVoices({QStringLiteral("/usr/share/hts-voice")});
    QVERIFY(!system.isEmpty());
    QVERIFY(QDir().mkpath(rig.dir.filePath(QStringLiteral("voices/mine"))));
    const QString mine = rig.dir.filePath(QStringLiteral("voices/mine/my_voice.htsvoice"));
    // The copy goes into the second voice folder, so it is expected after the system's voices in
    // the list below.
    QVERIFY(QFile::copy(system.first(), mine));

    auto speech = sound::OpenJTalkEngine::create(*rig.engine, setup);
    QVERIFY(speech);
    QCOMPARE(speech->voices(), system + QStringList{mine});

    sound::VoiceDialog dialog(speech->voices(), speech->settings());
    QCOMPARE(dialog.cboVoice->count(), int(system.size()) + 1);
    dialog.cboVoice->setCurrentIndex(dialog.cboVoice->findText(QStringLiteral("my_voice")));
    dialog.spnSpeed->setValue(1.25);
    dialog.spnPitch->setValue(-2);
    dialog.spnVolume->setValue(80);
    speech->setSettings(dialog.chosen());
    // The first engine is gone before the second is created, so the two share nothing but the
    // settings file in the rig's folder.
    speech.reset();

    // A new engine (the next start of the program) speaks as chosen.
    auto again = sound::OpenJTalkEngine::create(*rig.engine, setup);
    QVERIFY(again);
    const sound::VoiceSettings kept = again->settings();
    QCOMPARE(kept.voice, mine);
    QCOMPARE(kept.speed, 1.25);
    QCOMPARE(kept.pitch, -2.0);
    QCOMPARE(kept.volume, 80);
}

// The voice dialog is made of widgets, which need the full application object this macro sets up.
QTEST_MAIN(TstOpenJTalk)
#include "tst_openjtalk.moc"
