// The program as it is installed: cmake --install into a temporary prefix,
// then what a desktop and a user find there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The keys of a desktop entry's main group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    QFile f(path);
    // An unreadable file gives no keys, so menuEntry fails at its first comparison, on Type.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> keys;
    bool inMain = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each group header switches inMain, so a key such as Name in a later group cannot replace
        // the main one. Lines are split at the first '=' only, and a value may hold more of them.
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == QStringLiteral("[Desktop Entry]");
        else if (inMain && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// The installed paths are built from this name, taken from the built program's own path, so the
// tests follow a renamed executable.
QString exeName()
{
    return QFileInfo(QStringLiteral(FAREBOARD_APP)).fileName();
}

} // namespace

// initTestCase installs once; the other tests only look at or run what lies under m_root, so they
// do not depend on each other's order.
class TstInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programAndData();
    void menuEntry();
    void icons_data();
    void icons();
    void commandLine_data();
    void commandLine();

private:
    // Deletes the installed tree when the test object is destroyed.
    QTemporaryDir m_prefix;
    // Points at the prefix only once initTestCase has set it; a default QDir is the current
    // folder.
    QDir m_root;
};

void TstInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    m_root.setPath(m_prefix.path());
    QProcess install;
    install.start(QStringLiteral(FAREBOARD_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(FAREBOARD_BUILD_DIR), QStringLiteral("--prefix"),
                   m_prefix.path()});
    QVERIFY(install.waitForFinished(90000));
    // The exit code means something only after a normal exit, so the status is asked first. A
    // failure here keeps QTest from running the other tests.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
}

void TstInstall::programAndData()
{
    const QFileInfo exe(m_root.filePath(QStringLiteral("bin/") + exeName()));
    QVERIFY(exe.isFile());
    QVERIFY(exe.isExecutable());
    // The board's command for the shell, beside it.
    QVERIFY(QFileInfo(m_root.filePath(QStringLiteral("bin/") + exeName() + QStringLiteral("ctl"))).isExecutable());
    // The examples, under share/ where the menu entry starts the program.
    const QString examples = QStringLiteral("share/%1/examples/").arg(exeName());
    // The file name is the failure message, so a missing file is named in the log.
    for (const char *file : {"1.hy3", "3.hy3", "12.hy3", "route1.csv", "sounds/pinpon.wav", "sounds/announce.mid"})
        QVERIFY2(QFileInfo(m_root.filePath(examples + QLatin1String(file))).isFile(), file);
    // The converter's helper script runs from the source tree only.
    QVERIFY(!QFileInfo::exists(m_root.filePath(examples + QStringLiteral("rebuild.sh"))));
    const QString docs = QStringLiteral("share/doc/%1/").arg(exeName());
    for (const char *file : {"README.md", "LICENSE", "user-guide.md", "file-formats.md", "images/panel.png",
                             "org.fareboard274.Board1.xml"})
        QVERIFY2(QFileInfo(m_root.filePath(docs + QLatin1String(file))).isFile(), file);
}

void TstInstall::menuEntry()
{
    const auto entry = desktopEntry(m_root.filePath(QStringLiteral("share/applications/%1.desktop").arg(exeName())));
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    // The bare program name, without folder or arguments, so the desktop finds it through PATH.
    QCOMPARE(entry.value(QStringLiteral("Exec")), exeName());
    QCOMPARE(entry.value(QStringLiteral("Icon")), exeName());
    QVERIFY(!entry.value(QStringLiteral("Name")).isEmpty());
    QVERIFY(entry.value(QStringLiteral("Name[ja]")).contains(QStringLiteral("運賃表示器")));
    // Started from the menu, the program is in the installed examples.
    const QString path = entry.value(QStringLiteral("Path"));
    // canonicalPath resolves symbolic links, so a temporary folder reached through a link still
    // matches. It is empty for a folder that does not exist, and two missing folders would compare
    // equal; the check for 1.hy3 below rules that out.
    QCOMPARE(QDir(path).canonicalPath(),
             QDir(m_root.filePath(QStringLiteral("share/%1/examples").arg(exeName()))).canonicalPath());
    QVERIFY(QFileInfo(QDir(path).filePath(QStringLiteral("1.hy3"))).isFile());

    // Comes last because QSKIP leaves the function: without the validator, the checks above have
    // still been made.
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
    QProcess check;
    // Puts the validator's complaints into what readAll returns, whichever stream they are written
    // to.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validate, {m_root.filePath(QStringLiteral("share/applications/%1.desktop").arg(exeName()))});
    QVERIFY(check.waitForFinished(120000));
    QVERIFY2(check.exitCode() == 0, check.readAll().constData());
}

void TstInstall::icons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dpx", size) << size;
}

void TstInstall::icons()
{
    QFETCH(int, size);
    const QString path =
        m_root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(exeName()));
    const QImage icon(path);
    // A missing or unreadable picture gives a null image of size 0 x 0 and fails here, before a
    // pixel is read.
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, with a transparent corner around the board's rounded face.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // The middle pixel, (8, 8) for size 16, must be fully opaque, so an empty picture of the right
    // size fails.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);

    QFile svg(m_root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(exeName())));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    // Counts each start element except svg itself, groups included; asking for more than ten tells
    // a real drawing from an empty frame.
    int shapes = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() != QStringLiteral("svg"))
            ++shapes;
    // atEnd is also true after a parse error, so the loop ends on a broken file too, and only this
    // check tells the two apart.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(shapes > 10);
}

void TstInstall::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Text that must occur somewhere in the output, not the whole of it.
    QTest::addColumn<QString>("says");
    // Help and version need no display: none is given.
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << exeName() + QStringLiteral(" " FAREBOARD_VERSION);
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--version");
    QTest::newRow("help with Qt's options")
        << QStringList{QStringLiteral("--help-all")} << 0 << QStringLiteral("--qmljsdebugger");
    // Names the xcb platform although commandLine removes DISPLAY: the version must be printed
    // without connecting to an X server.
    QTest::newRow("version before a toolkit option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-v")} << 0
        << QStringLiteral(FAREBOARD_VERSION);
    QTest::newRow("unknown") << QStringList{QStringLiteral("--no-such-option"), QStringLiteral("-platform"),
                                            QStringLiteral("offscreen")}
                             << 1 << QStringLiteral("no-such-option");
    // The rows for refused values bring a platform that needs no display, since the display
    // variables are removed; the message must then be about the value itself.
    const QStringList offscreen{QStringLiteral("-platform"), QStringLiteral("offscreen")};
    QTest::newRow("scale above 8") << QStringList{QStringLiteral("--board-scale"), QStringLiteral("9")} + offscreen << 1
                                   << QStringLiteral("--board-scale 9:");
    // 2.25 lies between the steps 2 and 2.5, and the message has to name the step of 0.5.
    QTest::newRow("scale between the half steps")
        << QStringList{QStringLiteral("--board-scale=2.25")} + offscreen << 1 << QStringLiteral("0.5");
    QTest::newRow("screen not a number") << QStringList{QStringLiteral("--board-screen"), QStringLiteral("second")}
            + offscreen << 1 << QStringLiteral("--board-screen second:");
    QTest::newRow("instance starting with a digit") << QStringList{QStringLiteral("--instance"), QStringLiteral("2nd")}
            + offscreen << 1 << QStringLiteral("--instance 2nd:");
    // Given with '=', yet the message is expected with a space, as for the row above: the form of
    // the argument does not change the wording.
    QTest::newRow("instance with a dot") << QStringList{QStringLiteral("--instance=a.b")} + offscreen << 1
                                         << QStringLiteral("--instance a.b:");
}

void TstInstall::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well, or the tester's own setting could choose a platform and hide a
    // program that needs a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    app.setProcessEnvironment(env);
    // The expected text may come on either stream, so both are read as one.
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(m_root.filePath(QStringLiteral("bin/") + exeName()), args);
    QVERIFY(app.waitForFinished(120000));
    const QString out = QString::fromUtf8(app.readAll());
    // Checked before the code, so that a crash is reported as a crash and not as a wrong exit
    // code.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == exitCode, qPrintable(out));
    QVERIFY2(out.contains(says), qPrintable(out));
}

// Needs no GUI application: QImage works without one, and the program runs as a process of its
// own, so the test itself can run without a display.
QTEST_GUILESS_MAIN(TstInstall)
#include "tst_install.moc"
