// How the board window is shown: full screen and back by double-click and
// Esc, what lies around the board there, above other windows, back from an
// unplugged screen; its title and its settings-file place through all of it.

#include "board/boardview.h"
#include "board/form1.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "support/control.h"
#include "support/messagebox.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using board::Form1;
using support::control;

// Cases that need a board build their own Form1, so nothing carries over from one to the next. The
// figures for full screen rest on the two screens that main sets up, 1280 × 1024 and 1920 × 1080,
// both at a pixel ratio of 1.
class TstBoardView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void scalesAndFit_data();
    void scalesAndFit();
    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void aroundTheBoard();
    void cellDoubleClickIsTheCellsOwn();
    void onTopKeepsTitleAndPlace();
    void unpluggedScreen();
    void userPanelScaledSmoothly();
    void viewKeptInItsGroup();
    void brokenViewKeepsDefaults();
};

void TstBoardView::scalesAndFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("scale"); // 0: refused
    QTest::newRow("one") << "1" << 1.0;
    QTest::newRow("half step") << "2.5" << 2.5;
    QTest::newRow("eight") << " 8 " << 8.0;
    QTest::newRow("below one") << "0.5" << 0.0;
    QTest::newRow("above eight") << "8.5" << 0.0;
    QTest::newRow("between steps") << "1.25" << 0.0;
    QTest::newRow("not a number") << "big" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TstBoardView::scalesAndFit()
{
    QFETCH(QString, text);
    QFETCH(qreal, scale);
    // A refused text gives no value, which value_or turns into 0. That is why 0 can mark the
    // refused rows: it is not a scale the parser accepts.
    QCOMPARE(board::parseBoardScale(text).value_or(0), scale);
    // Only an accepted scale has a text to go back to; the round trip must not lose the half.
    if (scale != 0)
        QCOMPARE(board::parseBoardScale(board::boardScaleText(scale)), scale);
    // From 1 to 8 in steps of a half: (8 − 1) / 0.5 + 1 = 15.
    QCOMPARE(board::boardScales().size(), 15);
    const QSize base(507, 281);
    // The whole board on the screen, at the largest half step.
    QCOMPARE(board::fittingScale(QSize(1920, 1080), base), 3.5);
    // The tighter side decides: 1280 / 507 is 2.52 and 1024 / 281 is 3.64, so the width holds it
    // to 2.5.
    QCOMPARE(board::fittingScale(QSize(1280, 1024), base), 2.5);
    QCOMPARE(board::fittingScale(QSize(3840, 2160), base), 7.5);
    // The screen has room for 15 times the board, but the scale stops at 8.
    QCOMPARE(board::fittingScale(QSize(7680, 4320), base), 8.0);
    // Below scale 1 there is nothing to fall back to, so a screen narrower than the board still
    // gets 1.
    QCOMPARE(board::fittingScale(QSize(400, 300), base), 1.0);
    // Neighbouring places keep meeting at every scale.
    for (qreal s : board::boardScales()) {
        // The two places share the edge at 53 + 51 = 104. At 1.5 that edge is 156, but rounding
        // position and width separately would give 80 + 77 = 157, an overlap of one pixel.
        // QRect::right() is the last column inside, hence the + 1 below.
        const QRect a = board::scaledRect(QRect(53, 137, 51, 27), s), b = board::scaledRect(QRect(104, 137, 51, 27), s);
        QCOMPARE(a.right() + 1, b.left());
    }
}

void TstBoardView::fullScreenAndBack_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("double-click") << false;
    QTest::newRow("Esc") << true;
}

// Goes to full screen and back by the same gesture, and checks that everything changed on the way
// in is undone on the way out, while title and stored place never change.
void TstBoardView::fullScreenAndBack()
{
    QFETCH(bool, byKey);
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.setWindowTitle(QStringLiteral("コルネアケーション - 型番:274"));
    f.setBoardScale(2);
    f.move(30, 40);
    // Gives the window its mask before it is shown, so that the mask's absence in full screen and
    // its return afterwards can both be seen.
    f.applyShape();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Taken while the board is still a window; it is the reference for the check in full screen.
    const QPoint twips = f.GetFormInfo();
    // The offset is in window pixels from the board's corner: (10, 540) is (5, 270) on the board
    // at scale 2 and (4, 216) at 2.5. Both lie on the face, left of the cells. Starting from
    // boardRect() keeps the point on the board when full screen puts a margin around it.
    auto toggle = [&] {
        if (byKey)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            QTest::mouseDClick(&f, Qt::LeftButton, {}, f.boardRect().topLeft() + QPoint(10, 270 * 2));
    };

    toggle();
    QVERIFY(f.isFullScreenBoard());
    // The whole screen, not the part that a desktop leaves available.
    const QRect screen = f.screen()->geometry();
    QCOMPARE(f.geometry(), screen);
    const qreal fit = board::fittingScale(screen.size(), QSize(507, 281));
    QCOMPARE(f.drawnScale(), fit);
    // The board in the middle, as one piece at the fitting scale.
    QCOMPARE(f.boardRect().size(), board::scaledSize(QSize(507, 281), fit));
    // On the 1280 × 1024 screen the fit is 2.5, so the board is about 1267 pixels wide and 702
    // high: some 6 pixels remain at each side and about 160 above and below.
    QCOMPARE(f.boardRect().center(), QRect(QPoint(0, 0), screen.size()).center());
    // The strip's place is scaled first and shifted afterwards, because the board's corner is
    // already in window pixels.
    QCOMPARE(control<QWidget>(f, "ChimeiCtl")->geometry(),
             board::scaledRect(QRect(47, 30, 432, 56), fit).translated(f.boardRect().topLeft()));
    QCOMPARE(f.windowTitle(), QStringLiteral("コルネアケーション - 型番:274"));
    // The settings file keeps where the window stood.
    QCOMPARE(f.GetFormInfo(), twips);
    // A mask left on would clip the window and cut away the area around the board.
    QVERIFY(f.mask().isEmpty());

    toggle();
    QVERIFY(!f.isFullScreenBoard());
    QCOMPARE(f.pos(), QPoint(30, 40));
    // The chosen scale 2 comes back, not the fitted one: 507 × 2 by 281 × 2.
    QCOMPARE(f.size(), QSize(1014, 562));
    QCOMPARE(f.drawnScale(), 2.0);
    // As a window the board has no margin; it takes up the whole client area.
    QCOMPARE(f.boardRect(), f.rect());
    QVERIFY(!f.mask().isEmpty());
    QCOMPARE(f.windowTitle(), QStringLiteral("コルネアケーション - 型番:274"));
}

void TstBoardView::aroundTheBoard()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // No screen is named here. The checks hold on either one, since both leave a margin: about 6
    // and 160 pixels on the first, 72 and 48 on the second.
    f.showFullScreenOn(nullptr);
    // One margin is enough for the pixel at (0, 0) to lie outside the board.
    QVERIFY(f.boardRect().left() > 0 || f.boardRect().top() > 0);
    const QPoint corner(0, 0);
    // The board's own frame grey, then the chroma key, then the frame again.
    QImage shot = f.grab().toImage();
    QCOMPARE(shot.pixelColor(corner), QColor(0x8a, 0x8c, 0x8e));
    f.setChromaKey(QColor(0, 255, 0));
    shot = f.grab().toImage();
    QCOMPARE(shot.pixelColor(corner), QColor(0, 255, 0));
    // Only around the board: its face is as before.
    const QPoint onFace = f.boardRect().topLeft() + QPoint(f.boardRect().width() / 2, f.boardRect().height() - 4);
    QVERIFY(shot.pixelColor(onFace) != QColor(0, 255, 0));
    // An invalid colour switches the key off, and the grey must return without leaving full
    // screen.
    f.setChromaKey(QColor());
    QCOMPARE(f.grab().toImage().pixelColor(corner), QColor(0x8a, 0x8c, 0x8e));
}

void TstBoardView::cellDoubleClickIsTheCellsOwn()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto *cell = control<controls::K_DegitEm>(f, "Degit", 3);
    cell->setUserSet(false); // no settings dialog to open
    int asked = 0;
    connect(cell, &controls::DegitControl::DblClick, this, [&asked] { ++asked; });
    // The event goes to the cell itself. If the cell ignored it, Qt would pass it on to the
    // parent, and the board would take it as its own double-click and go to full screen.
    QTest::mouseDClick(cell, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(!f.isFullScreenBoard());
    // Another button leaves the board as it is.
    QTest::mouseDClick(&f, Qt::RightButton, {}, QPoint(10, 270));
    QVERIFY(!f.isFullScreenBoard());
}

void TstBoardView::onTopKeepsTitleAndPlace()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.setWindowTitle(QStringLiteral("コルネアケーション - 型番:274"));
    f.move(120, 80);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Qt hides a widget whose window flags change, and it has to be shown again. Hence the checks
    // that the board is visible, has not moved and still carries its title, by which other
    // programs find it.
    f.setStaysOnTop(true);
    QVERIFY(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The new flag must be added to the others, not replace them: without the frameless hint the
    // board would gain a title bar.
    QVERIFY(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(f.isVisible());
    QCOMPARE(f.pos(), QPoint(120, 80));
    QCOMPARE(f.windowTitle(), QStringLiteral("コルネアケーション - 型番:274"));
    f.setStaysOnTop(false);
    QVERIFY(!f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.isVisible());
}

void TstBoardView::unpluggedScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Stops the test here when the screen setup of main did not take effect; screens[1] below
    // would be out of range.
    QCOMPARE(screens.size(), 2);
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.setBoardScale(1.5);
    f.move(100, 100);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The chosen screen, not the board's own.
    f.setFullScreenTarget(screens[1]);
    // The target set above wins over the screen the window stands on, which is the first.
    f.toggleFullScreen();
    QCOMPARE(f.fullScreenScreen(), screens[1]);
    QCOMPARE(f.geometry(), screens[1]->geometry());
    QCOMPARE(f.drawnScale(), 3.5);
    // Another screen going leaves the board where it is.
    f.screenRemoved(screens[0]);
    QVERIFY(f.isFullScreenBoard());
    // Its own: back as a window at the top-left of the primary screen.
    f.screenRemoved(screens[1]);
    QVERIFY(!f.isFullScreenBoard());
    QCOMPARE(f.screen(), screens[0]);
    QCOMPARE(f.pos(), screens[0]->availableGeometry().topLeft());
    // The scale from before full screen, with both halves rounded up: 507 × 1.5 = 760.5 and 281 ×
    // 1.5 = 421.5.
    QCOMPARE(f.size(), QSize(761, 422));
}

void TstBoardView::userPanelScaledSmoothly()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.setBoardScale(2);
    // Black and white columns one pixel wide: enlarged pixel by pixel they
    // would stay black and white; scaled smoothly, greys lie between them.
    QImage user(507, 281, QImage::Format_RGB32);
    for (int x = 0; x < user.width(); ++x)
        for (int y = 0; y < user.height(); ++y)
            user.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    f.setPanelPicture(user);
    const QImage shot = f.grab().toImage();
    QCOMPARE(shot.size(), QSize(1014, 562));
    // Column 250 is even and so black; at scale 2 it covers window columns 500 and 501. The point
    // is on 501, right beside the white column 251, where smoothing has to mix the two. Row 270 is
    // below the cells, so the picture itself is seen.
    const QColor c = shot.pixelColor(2 * 250 + 1, 2 * 270);
    QVERIFY2(c.red() > 20 && c.red() < 235, qPrintable(c.name()));
}

void TstBoardView::viewKeptInItsGroup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extra.ini"));
    board::BoardView view;
    view.scale = 3.5;
    view.screen = 1;
    view.onTop = true;
    view.chromaKey = QColor(0, 0, 255);
    {
        // The inner scope ends this QSettings object, which writes its values out before the file
        // is opened again below.
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("keys/next"), QStringLiteral("Space")); // another room's
        board::writeBoardView(s, view);
    }
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(board::readBoardView(s), view);
    // Pins the key and the plain text form in the file, which a round trip through the same pair
    // of functions could not notice changing.
    QCOMPARE(s.value(QStringLiteral("board/scale")).toString(), QStringLiteral("3.5"));
    QCOMPARE(s.value(QStringLiteral("keys/next")).toString(), QStringLiteral("Space"));
}

void TstBoardView::brokenViewKeepsDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extra.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three values that cannot be used and one good one: 12 is above the largest scale, the
        // other two are not a number and not a colour. The good onTop must survive its broken
        // neighbours.
        f.write("[board]\nscale=12\nscreen=first\nonTop=true\nchromaKey=not a colour\n");
    }
    QSettings s(path, QSettings::IniFormat);
    // The expected warnings have to be announced before the read that raises them. An announced
    // warning that does not come fails the test, so this also checks that each broken value is
    // reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("board scale .*12")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("board screen .*first")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("chroma key .*not a colour")));
    const board::BoardView view = board::readBoardView(s);
    QCOMPARE(view.scale, 1.0);
    QCOMPARE(view.screen, -1);
    QVERIFY(view.onTop);
    QVERIFY(!view.chromaKey.isValid());
}

// Two screens side by side: 1280 × 1024 and 1920 × 1080.
int main(int argc, char *argv[])
{
    // Kept until main returns, because the folder and the configuration in it are deleted with
    // this object.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})")
            < 0)
        return 1;
    // Closing flushes the text to disk; the platform plugin opens the file by its path.
    f.close();
    // The platform is chosen while QApplication is being constructed, so the variable must be set
    // before that. This is why the test has its own main instead of QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TstBoardView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_boardview.moc"
