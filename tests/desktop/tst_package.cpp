// The Debian package as cpack -G DEB builds it: its name, what it depends on
// and what it puts where. Built into a temporary folder, never installed.

#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The program's output, or nothing when it fails.
std::optional<QByteArray> run(const QString &program, const QStringList &args)
{
    support::RunOptions o;
    o.timeoutMs = 150000; // within the test's own time
    const support::ProcessResult r = support::runProgram(program, args, o);
    if (r.exitCode != 0) {
        qWarning("%s failed: %s", qPrintable(program), qPrintable(r.err));
        return std::nullopt;
    }
    return r.outBytes;
}

} // namespace

class TstPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void control();
    void dependsOnWhatItOpensAtRunTime();
    void contents();

private:
    QTemporaryDir m_out;
    QString m_deb;
    QTemporaryDir m_tree;
};

void TstPackage::initTestCase()
{
    QVERIFY(m_out.isValid() && m_tree.isValid());
    const QString config = QStringLiteral(FAREBOARD_BUILD_DIR "/CPackConfig.cmake");
    QVERIFY(run(QStringLiteral(FAREBOARD_CPACK),
                {QStringLiteral("--config"), config, QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"),
                 m_out.path()}));
    const QStringList debs = QDir(m_out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(m_out.path()).filePath(debs.first());
    QVERIFY(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_tree.path()}));
}

void TstPackage::control()
{
    // apt install ./274_*.deb finds it by that name.
    QVERIFY2(QFileInfo(m_deb).fileName().startsWith(QStringLiteral(FAREBOARD_EXE "_" FAREBOARD_VERSION "_")),
             qPrintable(m_deb));
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Package")})
                 .value_or("")
                 .trimmed(),
             QByteArray(FAREBOARD_EXE));
}

void TstPackage::dependsOnWhatItOpensAtRunTime()
{
    const QString depends = QString::fromUtf8(
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")}).value_or(""));
    QStringList names;
    for (const QString &d : depends.split(QLatin1Char(',')))
        names << d.trimmed().section(QLatin1Char(' '), 0, 0);
    // Found by dpkg-shlibdeps in the executable.
    for (const char *linked : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libc6", "libsamplerate0"})
        QVERIFY2(names.contains(QLatin1String(linked)), linked);
    // Opened at run time, and so listed by hand: each a real package, the
    // set-up has installed it here.
    const QStringList opened = QStringLiteral(FAREBOARD_RUN_TIME_PACKAGES).split(QLatin1Char(','));
    QVERIFY(opened.contains(QStringLiteral("libsdl2-2.0-0")));
    for (const QString &name : opened) {
        QVERIFY2(names.contains(name), qPrintable(name));
        QCOMPARE(
            run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${db:Status-Status}"), name})
                .value_or(""),
            QByteArray("installed"));
    }
}

void TstPackage::contents()
{
    const QDir usr(m_tree.filePath(QStringLiteral("usr")));
    QVERIFY(QFileInfo(usr.filePath(QStringLiteral("bin/" FAREBOARD_EXE))).isExecutable());
    QVERIFY(QFileInfo(usr.filePath(QStringLiteral("share/" FAREBOARD_EXE "/examples/1.hy3"))).isFile());
    QVERIFY(QFileInfo(usr.filePath(QStringLiteral("share/icons/hicolor/48x48/apps/" FAREBOARD_EXE ".png"))).isFile());
    QFile entry(usr.filePath(QStringLiteral("share/applications/" FAREBOARD_EXE ".desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The menu entry names the examples where the package puts them.
    QVERIFY(entry.readAll().contains("\nPath=/usr/share/" FAREBOARD_EXE "/examples\n"));
}

QTEST_GUILESS_MAIN(TstPackage)
#include "tst_package.moc"
