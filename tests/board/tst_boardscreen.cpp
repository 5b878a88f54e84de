// The real program on an X server with two screens: asked for scale 3 on the
// second screen, the board fills that screen, centred at the largest scale
// that fits, while the control panel stays on the first.

#include "support/xserver.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

#include <unistd.h>

namespace {

using support::waitFor;

const QColor FrameGrey(0x8a, 0x8c, 0x8e);
const QString BoardTitle = QStringLiteral("コルネアケーション - 型番:274");

} // namespace

class TstBoardScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void boardFillsTheSecondScreen();

private:
    QString run(const QStringList &args);
    QString findWindow(const QString &name, int ms);
    // SCREEN, X, Y, WIDTH and HEIGHT of a window as xdotool gives them.
    QMap<QString, int> geometry(const QString &id);
    QImage screen(int n);

    QProcess m_x;
    QString m_display;
    QProcessEnvironment m_env;
    QTemporaryDir m_dir;
};

void TstBoardScreen::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    m_display = support::startPrivateX(m_x, {QStringLiteral("1280x1024x24"), QStringLiteral("1920x1080x24")});
    QVERIFY2(!m_display.isEmpty(), "the X server did not start");
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("DISPLAY"), m_display);
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("FAREBOARD_EXTRA_SETTINGS"), m_dir.filePath(QStringLiteral("extra.ini")));
    m_env.remove(QStringLiteral("XAUTHORITY"));
}

void TstBoardScreen::cleanupTestCase()
{
    m_x.terminate();
    m_x.waitForFinished(5000);
}

QString TstBoardScreen::run(const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(args.first(), args.mid(1));
    p.waitForFinished(90000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString TstBoardScreen::findWindow(const QString &name, int ms)
{
    QString id;
    waitFor(
        [&] {
            id = run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), name})
                     .section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        },
        ms);
    return id;
}

QMap<QString, int> TstBoardScreen::geometry(const QString &id)
{
    QMap<QString, int> g;
    const QString shell =
        run({QStringLiteral("xdotool"), QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    for (const QString &line : shell.split(QLatin1Char('\n')))
        g[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
    return g;
}

QImage TstBoardScreen::screen(int n)
{
    const QString path = m_dir.filePath(QStringLiteral("screen%1.png").arg(n));
    QFile::remove(path);
    run({QStringLiteral("import"), QStringLiteral("-display"), m_display + QStringLiteral(".%1").arg(n),
         QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

void TstBoardScreen::boardFillsTheSecondScreen()
{
    // A fresh folder holding only the executable: no settings file of a
    // build beside it.
    const QString exe = m_dir.filePath(QStringLiteral("274"));
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_APP), exe));
    QProcess app;
    app.setProcessEnvironment(m_env);
    app.setWorkingDirectory(m_dir.path());
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(
        exe,
        {QStringLiteral("--board-scale"), QStringLiteral("3"), QStringLiteral("--board-screen"), QStringLiteral("1")});
    QVERIFY(app.waitForStarted());
    const QString panel = findWindow(QStringLiteral("集中操作盤"), 60000);
    QVERIFY2(!panel.isEmpty(), "the control panel did not appear");
    // Found by its title, as capture programs find it.
    const QString board = findWindow(BoardTitle, 90000);
    QVERIFY2(!board.isEmpty(), "the board did not appear");

    QMap<QString, int> at;
    QVERIFY(waitFor([&] { return (at = geometry(board)).value(QStringLiteral("WIDTH")) == 1920; }, 90000));
    QCOMPARE(at.value(QStringLiteral("SCREEN")), 1);
    QCOMPARE(at.value(QStringLiteral("HEIGHT")), 1080);
    QCOMPARE(geometry(panel).value(QStringLiteral("SCREEN")), 0);

    // 1920 × 1080 holds the board at 3.5: 1775 × 984, 72 and 48 pixels in.
    // Around it the frame's grey; in the middle of the strip its background.
    const QPoint corner(20, 20), strip(992, 251);
    QImage second;
    waitFor(
        [&] {
            second = screen(1);
            return !second.isNull() && second.pixelColor(corner) == FrameGrey;
        },
        90000);
    QCOMPARE(second.size(), QSize(1920, 1080));
    QCOMPARE(second.pixelColor(corner), FrameGrey);
    QCOMPARE(second.pixelColor(strip), QColor(0x80, 0x80, 0x80));
    // The first screen keeps only the panel: nothing at its top-left.
    const QImage first = screen(0);
    QCOMPARE(first.pixelColor(corner), QColor(Qt::black));
    const QString keep = qEnvironmentVariable("FAREBOARD_SAVE_SHOTS");
    if (!keep.isEmpty())
        second.save(QDir(keep).filePath(QStringLiteral("second-screen.png")));

    app.terminate();
    QVERIFY(app.waitForFinished(90000));
}

QTEST_GUILESS_MAIN(TstBoardScreen)
#include "tst_boardscreen.moc"
