// The speech engine around a stand-in for the synthesiser: a shell script
// that takes the program's arguments and its text on the input, so that
// its failures, its pieces and what it inherits can be set up at will.

#include "soundrig.h"

#include "sound/openjtalk.h"
#include "sound/workfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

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
    // The texts the program was run on, in order.
    QStringList texts() const
    {
        QFile f(dir.filePath(QStringLiteral("texts.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    sound::OpenJTalkSetup setup;
};

} // namespace

class TstSpeechEngine : public QObject
{
    Q_OBJECT

private slots:
    void childInheritsNoDescriptor();
    void workFolderInRuntimeFolder();
    void staleWorkFoldersRemoved();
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
            QStringLiteral("%1-%2-").arg(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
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

    const int removed = sound::removeStaleWorkFolders(parent.path(), QStringLiteral("274"),
                                                      [me](qint64 pid) { return pid == me; });
    QCOMPARE(removed, 1);
    for (const QString &name : stale)
        QVERIFY2(!p.exists(name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(p.exists(name), qPrintable(name));
    QVERIFY(QFileInfo::exists(p.filePath(QStringLiteral("274-%1-fiLe00").arg(gone))));
    QVERIFY(QFileInfo(elsewhere.path()).isDir());
    QVERIFY(sound::processRunning(me));
}

QTEST_GUILESS_MAIN(TstSpeechEngine)
#include "tst_speechengine.moc"
