// An engine destroyed after static destruction has begun (from an atexit
// handler, as a tool or a test may own it) still closes its synthesiser and
// its capture through the libraries' function tables.
#include "sound/engine.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

using namespace sound;

namespace {

Engine *g_engine = nullptr;

void destroyEngine()
{
    delete g_engine;
    g_engine = nullptr;
}

// The child: registers its handler before any library is opened, so that the
// handler runs after every static the opening makes has been destroyed.
int runChild(const QString &folder)
{
    std::atexit(destroyEngine);
    EngineOptions options;
    options.output = EngineOptions::Output::Null;
    options.capturePath = folder + QStringLiteral("/mix.wav");
    g_engine = new Engine(options);
    QString error;
    if (!g_engine->load(folder + QStringLiteral("/phrase.mid"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    return 0;
}

} // namespace

class TestSoundExit : public QObject
{
    Q_OBJECT

private slots:
    void engineDestroyedAtExitUsesLiveTables()
    {
        if (systemSoundFont().isEmpty())
            QSKIP("no General MIDI soundfont installed");
        QTemporaryDir dir;
        QVERIFY(testsounds::writeBytes(dir.filePath("phrase.mid"), testsounds::midiPhrase(2)));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Freed memory is overwritten at once (no per-thread cache keeps it
        // intact), so a call through a freed table crashes instead of
        // passing by luck.
        env.insert("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--child", dir.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The capture was closed, so its header is whole.
        int rate = 0;
        testsounds::readStereo(dir.filePath("mix.wav"), &rate);
        QCOMPARE(rate, kOutputRate);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestSoundExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundexit.moc"
