// A session's logout sends SIGTERM, a terminal's Ctrl+C SIGINT: the program
// goes through its normal exit (the settings saved, the synthesiser's child
// stopped, its work folder removed) instead of dying where it stands.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Runs the built program in a temporary folder with a home, a runtime folder and a synthesiser of
// its own, signals it while that synthesiser is busy, and checks the exit status, the settings
// file, the work folders and the child processes.
class TstTerminate : public QObject
{
    Q_OBJECT

private slots:
    void normalExit_data();
    void normalExit();
};

void TstTerminate::normalExit_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TstTerminate::normalExit()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("274"));
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_APP), exe));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("runtime")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
    // A synthesiser that never ends: the engine's trial of its voice at
    // start-up runs when the signal comes.
    const QString synth = dir.filePath(QStringLiteral("bin/open_jtalk"));
    {
        QFile f(synth);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // $$ is the shell's process id, and exec keeps it for sleep, so each line in children
        // names the very process that has to end. Without exec, sleep would be a second process
        // missing from the list.
        f.write(QStringLiteral("#!/bin/sh\necho $$ >> '%1/children'\nexec sleep 600\n").arg(dir.path()).toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The test's bin folder comes first, so a search for open_jtalk finds the script; the system
    // folders are still needed for sleep.
    env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(dir.path());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(exe, {});
    QVERIFY(app.waitForStarted(30000));

    const QDir runtime(dir.filePath(QStringLiteral("runtime")));
    const auto workFolders = [&] { return runtime.entryList({QStringLiteral("274-*")}, QDir::Dirs); };
    const QString childList = dir.filePath(QStringLiteral("children"));
    // A line in children shows that a synthesiser has started, so the signal cannot come before
    // there is a child to stop.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(childList).size() > 0, 60000);
    QVERIFY(!workFolders().isEmpty());
    const QString settings = dir.filePath(QStringLiteral("274.in4"));
    // No settings file may exist yet, or finding one after the exit would prove nothing.
    QVERIFY(!QFileInfo::exists(settings));

    // The id must be above 0: kill with 0 would signal the test's own process group.
    QVERIFY(app.state() == QProcess::Running && app.processId() > 0);
    ::kill(pid_t(app.processId()), signal);
    QVERIFY(app.waitForFinished(60000));
    // A program killed by the signal itself would give CrashExit here.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    // The size is 0 for a missing file as well, so this covers both a missing and an empty one.
    QVERIFY2(QFileInfo(settings).size() > 0, "the settings were not saved");
    QVERIFY2(workFolders().isEmpty(), qPrintable(workFolders().join(QLatin1Char(' '))));
    // Every synthesiser the program started has ended with it.
    QFile children(childList);
    QVERIFY(children.open(QIODevice::ReadOnly));
    for (const QByteArray &pid : children.readAll().split('\n')) {
        // Signal 0 only asks whether the process exists. The empty piece after the last line end
        // is skipped, since it would read as id 0, the test's own group, which never goes away.
        if (!pid.trimmed().isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid.trimmed().toLongLong()), 0) != 0, 30000);
    }
}

QTEST_GUILESS_MAIN(TstTerminate)
#include "tst_terminate.moc"
