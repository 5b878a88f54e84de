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
    support::PrivateX m_x;
    QProcessEnvironment m_env;
    QTemporaryDir m_dir;
};

void TstBoardScreen::initTestCase()
{
    if (const QString tool = support::missingTool({"Xvfb", "xdotool", "import"}); !tool.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QVERIFY2(m_x.start({QStringLiteral("1280x1024x24"), QStringLiteral("1920x1080x24")}), "the X server did not start");
    m_env = m_x.environment();
    m_env.insert(QStringLiteral("FAREBOARD_EXTRA_SETTINGS"), m_dir.filePath(QStringLiteral("extra.ini")));
}

void TstBoardScreen::cleanupTestCase()
{
    m_x.stop();
}

void TstBoardScreen::boardFillsTheSecondScreen()
{
    // A fresh folder holding only the executable: no settings file of a
    // build beside it.
    const QString exe = m_dir.filePath(QStringLiteral("274"));
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_APP), exe));
    QProcess app;
    QVERIFY(support::startProgram(
        app, exe,
        {QStringLiteral("--board-scale"), QStringLiteral("3"), QStringLiteral("--board-screen"), QStringLiteral("1")},
        m_dir.path(), m_env, QProcess::ForwardedChannels));
    const QString panel = m_x.findWindow(QStringLiteral("集中操作盤"), 60000);
    QVERIFY2(!panel.isEmpty(), "the control panel did not appear");
    // Found by its title, as capture programs find it.
    const QString board = m_x.findWindow(BoardTitle, 90000);
    QVERIFY2(!board.isEmpty(), "the board did not appear");

    QMap<QString, int> at;
    QVERIFY(waitFor([&] { return (at = m_x.geometry(board)).value(QStringLiteral("WIDTH")) == 1920; }, 90000));
    QCOMPARE(at.value(QStringLiteral("SCREEN")), 1);
    QCOMPARE(at.value(QStringLiteral("HEIGHT")), 1080);
    QCOMPARE(m_x.geometry(panel).value(QStringLiteral("SCREEN")), 0);

    // 1920 × 1080 holds the board at 3.5: 1775 × 984, 72 and 48 pixels in.
    // Around it the frame's grey; in the middle of the strip its background.
    const QPoint corner(20, 20), strip(992, 251);
    QImage second;
    waitFor(
        [&] {
            second = m_x.screen(m_dir.filePath(QStringLiteral("screen1.png")), 1);
            return !second.isNull() && second.pixelColor(corner) == FrameGrey;
        },
        90000);
    QCOMPARE(second.size(), QSize(1920, 1080));
    QCOMPARE(second.pixelColor(corner), FrameGrey);
    QCOMPARE(second.pixelColor(strip), QColor(0x80, 0x80, 0x80));
    // The first screen keeps only the panel: nothing at its top-left.
    const QImage first = m_x.screen(m_dir.filePath(QStringLiteral("screen0.png")), 0);
    QCOMPARE(first.pixelColor(corner), QColor(Qt::black));
    const QString keep = qEnvironmentVariable("FAREBOARD_SAVE_SHOTS");
    if (!keep.isEmpty())
        second.save(QDir(keep).filePath(QStringLiteral("second-screen.png")));

    app.terminate();
    QVERIFY(app.waitForFinished(90000));
}

QTEST_GUILESS_MAIN(TstBoardScreen)
#include "tst_boardscreen.moc"
