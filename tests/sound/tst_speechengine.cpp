// The speech engine around a stand-in for the synthesiser: a shell script
// that takes the program's arguments and its text on the input, so that
// its failures, its pieces and what it inherits can be set up at will.

#include "framerecorder.h"
#include "soundrig.h"

#include "sound/openjtalk.h"
#include "sound/voicedialog.h"
#include "sound/workfolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A piece of speech as the stand-in writes it: 50 ms of silence, then
// `toneMs` of a tone, 16 kHz mono.
QByteArray pieceWav(int toneMs)
{
    std::vector<std::int16_t> s(size_t(16 * (50 + toneMs)), 0);
    for (size_t i = 16 * 50; i < s.size(); ++i)
        s[i] = std::int16_t(i % 16 < 8 ? 8000 : -8000);
    return testsounds::monoWav(16000, s);
}

// The engine's parts in the test's folder: a dictionary, a voice and the
// stand-in program, whose shell `body` runs with $out (the WAV to write),
// $voice and $text set; by default it copies piece.wav to $out.
struct FakeSynth
{
    explicit FakeSynth(const QString &body = QStringLiteral("cp \"$dir/piece.wav\" \"$out\""), int toneMs = 200)
    {
        QDir(dir.path()).mkpath(QStringLiteral("dic"));
        QDir(dir.path()).mkpath(QStringLiteral("voices"));
        testsounds::writeBytes(dir.filePath(QStringLiteral("dic/sys.dic")), "dic");
        testsounds::writeBytes(dir.filePath(QStringLiteral("voices/a.htsvoice")), "voice");
        testsounds::writeBytes(dir.filePath(QStringLiteral("piece.wav")), pieceWav(toneMs));
        setup.program = dir.filePath(QStringLiteral("open_jtalk"));
        setup.dictionary = dir.filePath(QStringLiteral("dic"));
        setup.voiceFolders = {dir.filePath(QStringLiteral("voices"))};
        setup.settingsFile = dir.filePath(QStringLiteral("voice.ini"));
        setup.channel = QStringLiteral("TestVoice");
        setBody(body);
    }
    void setBody(const QString &body)
    {
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "dir='%1'\n"
                                              "for a; do\n"
                                              "  [ \"$prev\" = -ow ] && out=\"$a\"\n"
                                              "  [ \"$prev\" = -m ] && voice=\"$a\"\n"
                                              "  prev=\"$a\"\n"
                                              "done\n"
                                              "text=$(cat)\n"
                                              "printf '%s\\n' \"$text\" >> \"$dir/texts.txt\"\n"
                                              "%2\n")
                                   .arg(dir.path(), body);
        QFile f(setup.program);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(script.toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The texts the program was run on, in order, the engine's trial of
    // each voice left out.
    QStringList texts() const
    {
        QFile f(dir.filePath(QStringLiteral("texts.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        out.removeAll(QStringLiteral("はい。"));
        return out;
    }

    QTemporaryDir dir;
    sound::OpenJTalkSetup setup;
};

// Runs of sound louder than a whisper in a capture, in 10 ms windows.
int bursts(const std::vector<float> &stereo)
{
    int n = 0;
    bool loud = false;
    for (size_t w = 0; w + 960 <= stereo.size(); w += 960) {
        double sum = 0;
        for (size_t i = w; i < w + 960; ++i)
            sum += std::abs(stereo[i]);
        const bool now = sum / 960 > 0.01;
        n += now && !loud;
        loud = now;
    }
    return n;
}

QStringList sentences(int count, const char *what)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("%1%2です。").arg(QString::fromUtf8(what)).arg(i);
    return out;
}

} // namespace

class TstSpeechEngine : public QObject
{
    Q_OBJECT

private slots:
    void childInheritsNoDescriptor();
    void workFolderInRuntimeFolder();
    void staleWorkFoldersRemoved();
    void longTextPlaysThroughASmallCache();
    void nextRouteStillPreparedAhead();
    void failureTold_data();
    void failureTold();
    void brokenVoiceNotChosen();
};

void TstSpeechEngine::childInheritsNoDescriptor()
{
    FakeSynth synth(QStringLiteral("for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$dir/fds.txt\"\n"
                                   "cp \"$dir/piece.wav\" \"$out\""));
    // A descriptor of the program's own that does not close at exec, as the
    // sound server's shared memory is.
    const QString marker = synth.dir.filePath(QStringLiteral("held.marker"));
    QVERIFY(testsounds::writeBytes(marker, "x"));
    const int held = ::open(QFile::encodeName(marker).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, synth.setup);
    QVERIFY(speech);
    speech->prepare({QStringLiteral("次は、市役所前です。")});
    QTRY_VERIFY_WITH_TIMEOUT(speech->idle(), 60000);
    ::close(held);
    const QString fds = QString::fromUtf8(testsounds::readBytes(synth.dir.filePath(QStringLiteral("fds.txt"))));
    QVERIFY2(!fds.isEmpty(), "the program did not run");
    QVERIFY2(!fds.contains(QLatin1String("held.marker")), qPrintable(fds));
    QVERIFY(speech->isPrepared(QStringLiteral("次は、市役所前です。")));
}

void TstSpeechEngine::workFolderInRuntimeFolder()
{
    FakeSynth synth;
    QTemporaryDir runtime;
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    testsounds::Rig rig;
    QString folder;
    {
        auto speech = sound::OpenJTalkEngine::create(*rig.engine, synth.setup);
        QVERIFY(speech);
        folder = speech->workFolder();
        QCOMPARE(QFileInfo(folder).absolutePath(), runtime.path());
        QVERIFY(QFileInfo(folder).fileName().startsWith(
            QStringLiteral("%1-%2-")
                .arg(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
                .arg(QCoreApplication::applicationPid())));
        QVERIFY(QFileInfo(folder).isDir());
    }
    QVERIFY(!QFileInfo::exists(folder));
    qputenv("XDG_RUNTIME_DIR", before);
}

void TstSpeechEngine::staleWorkFoldersRemoved()
{
    QTemporaryDir parent;
    QDir p(parent.path());
    const qint64 me = QCoreApplication::applicationPid();
    const qint64 gone = 999999;
    const QStringList stale{QStringLiteral("274-%1-aB3dE9").arg(gone)};
    const QStringList kept{
        QStringLiteral("274-%1-aB3dE9").arg(me), // a run going on
        QStringLiteral("274-aB3dE9"), // no process to tell by
        QStringLiteral("2745-%1-aB3dE9").arg(gone), // another program's
        QStringLiteral("274-%1-aB3dE").arg(gone), // not of the pattern
        QStringLiteral("274-x%1-aB3dE9").arg(gone),
    };
    for (const QString &name : stale + kept)
        QVERIFY(p.mkpath(name + QStringLiteral("/sub")));
    QVERIFY(testsounds::writeBytes(p.filePath(stale.first() + QStringLiteral("/sub/piece1.wav")), "RIFF"));
    // A file, and a link to a folder elsewhere, of the pattern stay.
    QTemporaryDir elsewhere;
    QVERIFY(testsounds::writeBytes(p.filePath(QStringLiteral("274-%1-fiLe00").arg(gone)), "x"));
    QVERIFY(QFile::link(elsewhere.path(), p.filePath(QStringLiteral("274-%1-liNk00").arg(gone))));

    const int removed =
        sound::removeStaleWorkFolders(parent.path(), QStringLiteral("274"), [me](qint64 pid) { return pid == me; });
    QCOMPARE(removed, 1);
    for (const QString &name : stale)
        QVERIFY2(!p.exists(name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(p.exists(name), qPrintable(name));
    QVERIFY(QFileInfo::exists(p.filePath(QStringLiteral("274-%1-fiLe00").arg(gone))));
    QVERIFY(QFileInfo(elsewhere.path()).isDir());
    QVERIFY(sound::processRunning(me));
}

void TstSpeechEngine::longTextPlaysThroughASmallCache()
{
    FakeSynth synth;
    // Room for some two and a half pieces of 0.25 s; the text has twelve.
    synth.setup.cacheBytes = 20000;
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, synth.setup);
    QVERIFY(speech);
    const QStringList text = sentences(12, "長いお知らせ");
    speech->speak(text.join(QString()));
    QTRY_VERIFY_WITH_TIMEOUT(speech->isSpeaking(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), 120000);
    // Each piece was made once: none was dropped before its turn and made again.
    QCOMPARE(synth.texts(), text);
    speech.reset();
    QCOMPARE(bursts(rig.mixed()), 12);
}

void TstSpeechEngine::nextRouteStillPreparedAhead()
{
    FakeSynth synth;
    // Five pieces fit; a long route fills the room synthesis ahead may take.
    synth.setup.cacheBytes = 40000;
    testsounds::Rig rig;
    auto speech = sound::OpenJTalkEngine::create(*rig.engine, synth.setup);
    QVERIFY(speech);
    const QStringList longRoute = sentences(20, "一号線");
    speech->prepare(longRoute);
    QTRY_VERIFY_WITH_TIMEOUT(speech->isPrepared(longRoute[0]) && speech->isPrepared(longRoute[1]), 60000);
    // Speaking the route's texts makes room for its next ones.
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(speech->isPrepared(longRoute[i]), 60000);
        speech->speak(longRoute[i]);
        QTRY_VERIFY_WITH_TIMEOUT(speech->isSpeaking(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), 60000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(speech->isPrepared(longRoute[3]) && speech->isPrepared(longRoute[4]), 60000);
    QVERIFY(speech->cacheBytes() <= synth.setup.cacheBytes);

    // The next route's texts push out the last route's.
    const QStringList nextRoute = sentences(3, "二号線");
    speech->prepare(nextRoute);
    QTRY_VERIFY_WITH_TIMEOUT(speech->idle(), 60000);
    for (const QString &t : nextRoute)
        QVERIFY2(speech->isPrepared(t), qPrintable(t));
    QVERIFY(speech->cacheBytes() <= synth.setup.cacheBytes);
}

void TstSpeechEngine::failureTold_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("told");
    QTest::newRow("exits 1") << "exit 1"
                             << "open_jtalk が終了コード 1 で終わりました";
    QTest::newRow("writes garbage") << "echo garbage > \"$out\""
                                    << "open_jtalk の書いた WAV が使えません";
    QTest::newRow("claims 1 Hz") << "cp \"$dir/1hz.wav\" \"$out\""
                                 << "open_jtalk の書いた WAV が使えません";
    QTest::newRow("writes nothing") << "true"
                                    << "open_jtalk が WAV を書きませんでした";
    QTest::newRow("hangs") << "exec sleep 600"
                           << "open_jtalk が 1 秒たっても終わりません";
    QTest::newRow("killed") << "kill -9 $$"
                            << "open_jtalk が異常終了しました";
}

void TstSpeechEngine::failureTold()
{
    QFETCH(QString, failure);
    QFETCH(QString, told);
    // The trial of the voice passes; every text then fails.
    FakeSynth synth;
    synth.setBody(QStringLiteral("[ \"$text\" = はい。 ] && exec cp \"$dir/piece.wav\" \"$out\"\n") + failure);
    synth.setup.timeoutMs = 1000;
    QByteArray oneHz = pieceWav(200);
    qToLittleEndian<quint32>(1, oneHz.data() + 24);
    QVERIFY(testsounds::writeBytes(synth.dir.filePath(QStringLiteral("1hz.wav")), oneHz));
    testsounds::Rig rig;
    testsounds::FrameRecorder frame;
    frame.audio = rig.engine.get();
    frame.setup = synth.setup;
    sound::mdlK_Tape tape(frame);
    tape.InitSpeech();
    QCOMPARE(frame.caption, QStringLiteral("音合使用可"));
    QVERIFY2(frame.toolTip.contains(synth.setup.program), qPrintable(frame.toolTip));
    auto *speech = dynamic_cast<sound::OpenJTalkEngine *>(tape.speechEngineObject());
    QVERIFY(speech);
    QTRY_VERIFY_WITH_TIMEOUT(speech->voicesProbed() && speech->idle(), 60000);
    QVERIFY(speech->brokenVoices().empty());

    speech->speak(QStringLiteral("次は、市役所前です。"));
    QTRY_VERIFY_WITH_TIMEOUT(frame.toolTip.contains(QStringLiteral("最後の合成の失敗：") + told), 60000);
    QCOMPARE(frame.caption, QStringLiteral("音合使用可"));
    QTRY_VERIFY_WITH_TIMEOUT(!speech->isSpeaking(), 60000);
    // The voice dialog says the same.
    sound::VoiceDialog dialog(speech->voices(), speech->settings(), nullptr, speech->brokenVoices(),
                              speech->statusText());
    QVERIFY(dialog.lblStatus->text().contains(told));
}

void TstSpeechEngine::brokenVoiceNotChosen()
{
    FakeSynth synth(QStringLiteral("case \"$voice\" in *broken*) exit 3;; esac\ncp \"$dir/piece.wav\" \"$out\""));
    const QString broken = synth.dir.filePath(QStringLiteral("voices/a_broken.htsvoice"));
    QVERIFY(testsounds::writeBytes(broken, "not a voice"));
    const QString good = synth.dir.filePath(QStringLiteral("voices/a.htsvoice"));
    {
        QSettings saved(synth.setup.settingsFile, QSettings::IniFormat);
        saved.setValue(QStringLiteral("voice"), broken);
    }
    testsounds::Rig rig;
    testsounds::FrameRecorder frame;
    frame.audio = rig.engine.get();
    frame.setup = synth.setup;
    sound::mdlK_Tape tape(frame);
    tape.InitSpeech();
    auto *speech = dynamic_cast<sound::OpenJTalkEngine *>(tape.speechEngineObject());
    QVERIFY(speech);
    // The saved voice does not speak: another is used, and the frame says so.
    QTRY_COMPARE_WITH_TIMEOUT(speech->settings().voice, good, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(frame.toolTip.contains(QStringLiteral("声 a_broken は話せないため、a を使います")), 60000);
    QVERIFY(frame.toolTip.contains(QStringLiteral("終了コード 3")));
    QTRY_VERIFY_WITH_TIMEOUT(speech->voicesProbed(), 60000);
    QCOMPARE(speech->brokenVoices().size(), size_t(1));
    QVERIFY(speech->brokenVoices().count(broken));
    // The user's choice stays saved for a voice put right.
    QCOMPARE(QSettings(synth.setup.settingsFile, QSettings::IniFormat).value("voice").toString(), broken);

    sound::VoiceDialog dialog(speech->voices(), speech->settings(), nullptr, speech->brokenVoices(),
                              speech->statusText());
    const int row = dialog.cboVoice->findData(broken);
    QVERIFY(row >= 0);
    QCOMPARE(dialog.cboVoice->itemText(row), QStringLiteral("a_broken") + sound::BrokenVoiceMark);
    auto *model = qobject_cast<QStandardItemModel *>(dialog.cboVoice->model());
    QVERIFY(model && !model->item(row)->isEnabled());
    QCOMPARE(dialog.cboVoice->currentData().toString(), good);

    speech->prepare({QStringLiteral("次は、駅前です。")});
    QTRY_VERIFY_WITH_TIMEOUT(speech->isPrepared(QStringLiteral("次は、駅前です。")), 60000);
}

QTEST_MAIN(TstSpeechEngine)
#include "tst_speechengine.moc"
