// The set-up's step that adds Debian's contrib component for the speech
// voice: both forms of Debian's apt sources, run twice.
#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each row holds one apt sources file before and after the script. The script runs twice on the
// same file: the first run must make the change, the second must find nothing to do.
class TstEnableContrib : public QObject
{
    Q_OBJECT

private slots:
    void addsOnce_data();
    void addsOnce();
};

void TstEnableContrib::addsOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The first stanza gains contrib after main; the second has it already and must come out
    // unchanged, so each stanza has to be judged by itself.
    QTest::newRow("deb822") << "sources.list.d/debian.sources"
                            << QByteArray("Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm "
                                          "bookworm-updates\nComponents: main\n\nTypes: deb\nURIs: "
                                          "http://deb.debian.org/debian-security\nComponents: main contrib\n")
                            << QByteArray("Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm "
                                          "bookworm-updates\nComponents: main contrib\n\nTypes: deb\nURIs: "
                                          "http://deb.debian.org/debian-security\nComponents: main contrib\n");
    // The word main also stands in the comment and in a host name, where nothing may be added. On
    // the deb-src line contrib goes straight after main, before non-free-firmware.
    QTest::newRow("one-line form")
        << "sources.list"
        << QByteArray("# main\ndeb http://deb.debian.org/debian bookworm main\ndeb-src [arch=amd64] "
                      "http://main.example/debian bookworm main non-free-firmware\ndeb http://x/debian bookworm "
                      "main contrib\n")
        << QByteArray("# main\ndeb http://deb.debian.org/debian bookworm main contrib\ndeb-src [arch=amd64] "
                      "http://main.example/debian bookworm main contrib non-free-firmware\ndeb http://x/debian "
                      "bookworm main contrib\n");
}

void TstEnableContrib::addsOnce()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    // Opening a file for writing does not create its folder, and the deb822 row needs this one.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sources.list.d")));
    QFile f(dir.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();

    // Joins output and exit code so that one comparison checks both: "changed" with code 0 gives
    // "changed0", a silent success gives "0", and a crash ends in "-1".
    const auto run = [&] {
        const support::ProcessResult r =
            support::runProgram(QStringLiteral("bash"), {QStringLiteral(FAREBOARD_ENABLE_CONTRIB), dir.path()});
        return r.out.trimmed() + QString::number(r.exitCode);
    };
    QCOMPARE(run(), QStringLiteral("changed0"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    f.close();
    QCOMPARE(run(), QStringLiteral("0"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
}

QTEST_GUILESS_MAIN(TstEnableContrib)
#include "tst_enablecontrib.moc"
