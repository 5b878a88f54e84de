// Starts the real simulator on its own X server, sets route 1 on the keypad,
// steps twice and reads the screen, then closes it through the confirmation;
// starts it again and again from a fresh folder, where its settings file
// comes back as it was written; and gives it clicks as fast hands make them.

#include "route/dataio.h"
#include "settingsfile/mdliniioex.h"
#include "support/barcodes.h"
#include "support/compassroute.h"
#include "support/firststart.h"
#include "support/xserver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>

namespace {

// How long a slow, busy machine may take for what a user sees at once: a
// window to come up, a screen to show a step, the program to end.
constexpr int patience = 90000;

using support::waitFor;

} // namespace

class TstEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void routeOneStopThree();
    void fastClicksShowOneStop();
    void settingsComeBackFromARestart();
    void ticketPreviewAtEveryStop();

private:
    // A fresh folder holding only a copy of the executable, as a user unpacks it.
    QString freshCopy(QTemporaryDir &folder);
    // Starts the copy, waits for its panel, closes it through the close box and Yes.
    void startAndClose(const QString &exe, QPoint *boardAt = nullptr);
    // Starts `exe` in `folder` and waits for its control panel: the panel's
    // window, or none when it did not appear.
    QString launch(QProcess &app, const QString &exe, const QString &folder);
    // Waits until the window is gone (a box closed by its key).
    bool waitGone(const QString &id);
    QImage screen() { return m_x.screen(m_dir.filePath(QStringLiteral("screen.png"))); }
    // Screens until one satisfies `ok` or the patience has run out; the last one.
    QImage waitScreen(const std::function<bool(const QImage &)> &ok);
    void closeWindow(const QString &id);

    support::PrivateX m_x;
    QTemporaryDir m_dir;
};

void TstEndToEnd::initTestCase()
{
    if (const QString tool = support::missingTool({"Xvfb", "xdotool", "import"}); !tool.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QVERIFY2(m_x.start({QStringLiteral("1280x1024x24")}, patience), "the X server did not start");
}

void TstEndToEnd::cleanupTestCase()
{
    m_x.stop();
}

bool TstEndToEnd::waitGone(const QString &id)
{
    return waitFor(
        [&] {
            return m_x.run({QStringLiteral("xdotool"), QStringLiteral("getwindowname"), id}).exitCode != 0;
        },
        patience);
}

QImage TstEndToEnd::waitScreen(const std::function<bool(const QImage &)> &ok)
{
    QImage shot;
    waitFor(
        [&] {
            shot = screen();
            return !shot.isNull() && ok(shot);
        },
        patience);
    return shot;
}

// What the window manager's close box does: WM_DELETE_WINDOW to the window.
void TstEndToEnd::closeWindow(const QString &id)
{
    Display *d = XOpenDisplay(qPrintable(m_x.display()));
    QVERIFY(d);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = Window(id.toULong());
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, ev.xclient.window, False, NoEventMask, &ev);
    XFlush(d);
    XCloseDisplay(d);
}

static int changedPixels(const QImage &a, const QImage &b, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

void TstEndToEnd::routeOneStopThree()
{
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_EXAMPLES "/1.hy3"), m_dir.filePath(QStringLiteral("1.hy3"))));
    QTemporaryDir folder;
    QProcess app;
    const QString panelId = launch(app, freshCopy(folder), m_dir.path());
    QVERIFY2(!panelId.isEmpty(), "the control panel did not appear");
    const QPoint panel = m_x.windowOrigin(panelId);
    QCOMPARE(panel, QPoint(1280 - 353, 1024 - 173)); // bottom-right corner

    // The board at the top-left corner, painted with its built-in panel.
    const QImage face(QStringLiteral(FAREBOARD_PANEL_PICTURE));
    QVERIFY(!face.isNull());
    const QImage before = waitScreen([&face](const QImage &s) {
        for (QPoint p : {QPoint(20, 270), QPoint(300, 265), QPoint(25, 42)})
            if (s.pixel(p) != face.pixel(p))
                return false;
        return true;
    });
    QVERIFY2(before.pixel(300, 265) == face.pixel(300, 265), "the board did not paint its panel");

    const QRect cell[4] = {{}, {53, 137, 51, 27}, {107, 137, 51, 27}, {162, 137, 51, 27}};
    const QRect strip(47, 30, 432, 56);
    auto same = [](const QImage &s, const QRect &a, const QRect &b) { return s.copy(a) == s.copy(b); };
    auto stripLit = [&](const QImage &s) { return changedPixels(before, s, strip) > 300; };

    // 系統 1, then リセット on the keypad (empty 区間 is section 1).
    m_x.click(panel + QPoint(71, 130));
    m_x.click(panel + QPoint(39, 102));
    m_x.click(panel + QPoint(70, 156));
    // The lamp test runs now; the click below waits for its end.

    // データ送り: stop 2 of route 1, 中央通り, 170 in cell 1 and no fare (0, blank) in
    // cells 2 and 3. With FAREBOARD_E2E_SHOTS set to a folder the screens of
    // stops 2 and 3 are kept there.
    const QString shots = qEnvironmentVariable("FAREBOARD_E2E_SHOTS");
    m_x.click(panel + QPoint(205, 58));
    const QImage stop2 = waitScreen(
        [&](const QImage &s) { return !same(s, cell[1], cell[2]) && same(s, cell[2], cell[3]) && stripLit(s); });
    if (!shots.isEmpty())
        stop2.save(QDir(shots).filePath(QStringLiteral("route1-stop2.png")));
    QVERIFY2(!same(stop2, cell[1], cell[2]) && same(stop2, cell[2], cell[3]), "stop 2's fares are not on the board");
    QVERIFY2(stripLit(stop2), "no stop name on the strip");

    // Again: stop 3, 本町二丁目, 170 in cells 1 and 2, none in cell 3.
    m_x.click(panel + QPoint(205, 58));
    const QImage stop3 = waitScreen(
        [&](const QImage &s) { return same(s, cell[1], cell[2]) && !same(s, cell[2], cell[3]) && stripLit(s); });
    if (!shots.isEmpty())
        stop3.save(QDir(shots).filePath(QStringLiteral("route1-stop3.png")));
    QVERIFY2(same(stop3, cell[1], cell[2]) && !same(stop3, cell[2], cell[3]), "stop 3's fares are not on the board");
    // Cell 1 still shows 170, drawn as before; the strip shows another name.
    QVERIFY(stop3.copy(cell[1]) == stop2.copy(cell[1]));
    QVERIFY(changedPixels(stop2, stop3, strip) > 100);
    // Lit segments: cell 1 differs from the blank cell before route setting.
    QVERIFY(changedPixels(before, stop3, cell[1]) > 40);

    // A close request to the board itself (Alt+F4 under a window manager)
    // neither closes it nor ends the program: only the panel's close box does.
    const QString boardTitle = QStringLiteral("コルネアケーション - 型番:274");
    const QString boardId = m_x.findWindow(boardTitle);
    QVERIFY2(!boardId.isEmpty(), "the board has not its caption");
    closeWindow(boardId);

    // Close box, then Yes (the default button) in the confirmation. The box
    // comes after the board's close request has been handled.
    closeWindow(panelId);
    const QString ask = m_x.findWindow(QStringLiteral("コルネアの終了確認"));
    QVERIFY2(!ask.isEmpty(), "no confirmation box");
    QVERIFY2(!m_x.findWindow(boardTitle, 0).isEmpty(), "the board closed on its own");
    m_x.keysTo(ask, {QStringLiteral("Return")});
    QVERIFY2(app.waitForFinished(patience), "the simulator did not end");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
}

// Clicks as fast hands make them: during the lamp test, double clicks with a
// millisecond between them (xdotool click --repeat 2 --delay 1), a refused
// route between steps. Each time the board must look exactly as it does when
// the same stop is reached by slow single clicks: its name with its fares.
void TstEndToEnd::fastClicksShowOneStop()
{
    // Route 12: 東 西 南 北 中, fare 100 r + i for ticket i at stop r.
    QTemporaryDir dir;
    QVERIFY(writeCompassRoute(dir.path()));

    // A copy of its own, so that no settings file of another run is read.
    QTemporaryDir copy;
    const QString exe = freshCopy(copy);
    QVERIFY(!exe.isEmpty());
    QProcess app;
    const QString panelId = launch(app, exe, dir.path());
    QVERIFY2(!panelId.isEmpty(), "the control panel did not appear");
    const QPoint panel = m_x.windowOrigin(panelId);
    auto at = [&panel](int x, int y) { return panel + QPoint(x, y); };
    auto fast = [&](const QPoint &p) {
        m_x.run({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("1"), QStringLiteral("1")});
    };
    const QPoint forward = at(205, 58), back = at(159, 58), reset = at(70, 156);
    // The strip and the 24 cells.
    const QRect board(45, 28, 436, 232);
    auto keyRoute = [&](const QList<QPoint> &keys) {
        for (const QPoint &k : keys)
            m_x.click(k);
    };
    const QList<QPoint> route12 = {at(71, 130), at(39, 102), at(71, 102), at(103, 130), at(39, 102)};

    // The board once it has stood still for a moment.
    auto settled = [&] {
        QImage last = screen().copy(board);
        waitFor(
            [&] {
                QThread::msleep(300);
                const QImage now = screen().copy(board);
                return std::exchange(last, now) == now;
            },
            patience);
        return last;
    };
    // The board before any route, and during the lamp test: every segment lit
    // for three seconds, long enough to stand still.
    const QImage idle = settled();
    QImage lamp;
    auto lampTestRuns = [&] {
        const QImage shot =
            waitScreen([&](const QImage &s) { return lamp.isNull() ? s.copy(board) != idle : s.copy(board) == lamp; });
        QVERIFY2(lamp.isNull() || shot.copy(board) == lamp, "the lamp test did not start");
    };

    // Slowly first: route 12 section 1, then each stop in turn.
    keyRoute(route12);
    m_x.click(reset);
    lampTestRuns();
    lamp = settled();
    QImage stop[6];
    waitScreen([&](const QImage &s) { return s.copy(board) != lamp; });
    stop[1] = settled();
    QVERIFY2(stop[1] != lamp, "the lamp test did not end");
    for (int r = 2; r <= 5; ++r) {
        m_x.click(forward);
        stop[r] = settled();
        QVERIFY2(stop[r] != stop[r - 1], qPrintable(QStringLiteral("stop %1 looks like the stop before").arg(r)));
    }
    // With FAREBOARD_E2E_SHOTS set to a folder, each screen checked is kept there.
    const QString shots = qEnvironmentVariable("FAREBOARD_E2E_SHOTS");
    int shot = 0;
    auto shows = [&](int r, const char *what) {
        const QImage last = waitScreen([&](const QImage &s) { return s.copy(board) == stop[r]; });
        if (!shots.isEmpty())
            last.save(QDir(shots).filePath(QStringLiteral("fast-clicks-%1-stop%2.png").arg(++shot).arg(r)));
        QVERIFY2(last.copy(board) == stop[r], what);
    };

    // データ送り during the lamp test of a new route setting: stop 2.
    keyRoute(route12);
    m_x.click(reset);
    lampTestRuns();
    m_x.click(forward);
    shows(2, "a step during the lamp test: not stop 2 with its fares");
    // A fast double click on データ送り: stop 4; on データ戻し: stop 2.
    fast(forward);
    shows(4, "a fast double データ送り: not stop 4 with its fares");
    fast(back);
    shows(2, "a fast double データ戻し: not stop 2 with its fares");
    // Route 777 section 5 has no file: the box, then a step goes on from stop 2.
    keyRoute({at(71, 130), at(39, 47), at(39, 47), at(39, 47), at(103, 130), at(71, 74)});
    m_x.click(reset);
    const QString box = m_x.findWindow(QStringLiteral("コルネアVav4"));
    QVERIFY2(!box.isEmpty(), "no box for the missing route");
    m_x.keysTo(box, {QStringLiteral("Return")});
    QVERIFY2(waitGone(box), "the box did not close");
    m_x.click(forward);
    shows(3, "a step after the refused route: not stop 3 with its fares");
    // Two fast steps during the lamp test: stop 3 again.
    keyRoute(route12);
    m_x.click(reset);
    lampTestRuns();
    fast(forward);
    shows(3, "two steps during the lamp test: not stop 3 with its fares");

    app.kill();
    app.waitForFinished(patience);
}

QString TstEndToEnd::freshCopy(QTemporaryDir &folder)
{
    const QString exe = folder.filePath(QStringLiteral("274"));
    if (!QFile::copy(QStringLiteral(FAREBOARD_APP), exe))
        return QString();
    return exe;
}

QString TstEndToEnd::launch(QProcess &app, const QString &exe, const QString &folder)
{
    if (!support::startProgram(app, exe, {}, folder, m_x.environment()))
        return QString();
    // A fresh copy's first start reads the executable from disk: give it time.
    return m_x.findWindow(QStringLiteral("集中操作盤"));
}

void TstEndToEnd::startAndClose(const QString &exe, QPoint *boardAt)
{
    QProcess app;
    const QString panelId = launch(app, exe, m_dir.path());
    QVERIFY2(!panelId.isEmpty(), "the control panel did not appear");
    const QString boardId = m_x.findWindow(QStringLiteral("コルネアケーション - 型番:274"));
    QVERIFY2(!boardId.isEmpty(), "the board did not appear");
    if (boardAt)
        *boardAt = m_x.windowOrigin(boardId);
    closeWindow(panelId);
    const QString ask = m_x.findWindow(QStringLiteral("コルネアの終了確認"));
    QVERIFY2(!ask.isEmpty(), "no confirmation box");
    m_x.keysTo(ask, {QStringLiteral("Return")});
    QVERIFY2(app.waitForFinished(patience), "the simulator did not end");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
}

static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `m` as the settings file at `path`: its bytes, or none when that failed.
static QByteArray writeSettingsFile(const QString &path, const settings::SettingsImage &m)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QFile f(path);
    if (settings::writeSettings(out, m) != settings::SettingsFailure::NoFailure || !f.open(QIODevice::WriteOnly)
        || f.write(out.data()) != out.data().size())
        return {};
    return out.data();
}

void TstEndToEnd::settingsComeBackFromARestart()
{
    QTemporaryDir folder;
    const QString exe = freshCopy(folder);
    QVERIFY(!exe.isEmpty());
    const QString file = folder.filePath(QStringLiteral("274.in4"));

    // First start: no file, no message; the exit writes the first-start file.
    startAndClose(exe);
    const QByteArray first = readAll(file);
    QCOMPARE(first.left(98).toHex(' '), firstStartHead().toHex(' '));
    QCOMPARE(first.size(), 392 + 10); // every string empty but today's date

    // Second start, from that file: the same file again.
    startAndClose(exe);
    QCOMPARE(readAll(file).toHex(' '), first.toHex(' '));

    // A changed file comes back from a restart byte for byte.
    QBuffer in;
    in.setData(first);
    in.open(QIODevice::ReadOnly);
    settings::SettingsImage m;
    QCOMPARE(settings::readSettings(in, m), settings::SettingsFailure::NoFailure);
    m.folders.fareFolder = QByteArray("/\x89\x5e\x92\xc0", 5); // "/運賃"
    m.board = {150 * 15, 100 * 15};
    m.control.speed = 1500;
    m.control.interval = 2000;
    m.control.lateNight = 1;
    m.digits.lit = 0x0000FF;
    m.stopName.tsugiwaMode = 2;
    m.customColors.fill(0x00123456);
    m.cells[4] = {1, 1, 2};
    const QByteArray written = writeSettingsFile(file, m);
    QVERIFY(!written.isEmpty());

    QPoint boardAt;
    startAndClose(exe, &boardAt);
    QCOMPARE(boardAt, QPoint(150, 100));
    QCOMPARE(readAll(file).toHex(' '), written.toHex(' '));
}

void TstEndToEnd::ticketPreviewAtEveryStop()
{
#ifndef FAREBOARD_HAVE_ZBAR
    QSKIP("libzbar is not installed");
#endif
    // A settings file choosing the full example plug-in, the preview in use
    // and open, and the panel where all of it is on the screen.
    QTemporaryDir folder;
    const QString exe = freshCopy(folder);
    QVERIFY(!exe.isEmpty());
    startAndClose(exe);
    const QString file = folder.filePath(QStringLiteral("274.in4"));
    QBuffer in;
    in.setData(readAll(file));
    in.open(QIODevice::ReadOnly);
    settings::SettingsImage m;
    QCOMPARE(settings::readSettings(in, m), settings::SettingsFailure::NoFailure);
    m.folders.fareFolder = QByteArray(FAREBOARD_EXAMPLES);
    m.preview.usePreview = 1;
    m.preview.pluginPath = QByteArray(FAREBOARD_EXAMPLES "/tickets/full.4SP");
    m.control.previewOpen = 1;
    m.control.left = 600 * 15;
    m.control.top = 700 * 15;
    const QByteArray written = writeSettingsFile(file, m);
    QVERIFY(!written.isEmpty());

    QProcess app;
    const QString panelId = launch(app, exe, m_dir.path());
    QVERIFY2(!panelId.isEmpty(), "the control panel did not appear");
    const QPoint panel = m_x.windowOrigin(panelId);
    QCOMPARE(panel, QPoint(600, 700));
    const QRect preview(panel + QPoint(361, 26), QSize(228, 112));

    // 系統 1, リセット: stop 1 of route 1 (ticket 1), then two steps.
    m_x.click(panel + QPoint(71, 130));
    m_x.click(panel + QPoint(39, 102));
    m_x.click(panel + QPoint(70, 156)); // the step below waits for the lamp test's end
    const QString shots = qEnvironmentVariable("FAREBOARD_E2E_SHOTS");
    for (int ticket = 1; ticket <= 3; ++ticket) {
        if (ticket > 1)
            m_x.click(panel + QPoint(205, 58)); // データ送り
        const QString expected = QStringLiteral("Codabar:A001%1B").arg(ticket, 3, 10, QLatin1Char('0'));
        const QImage shot = waitScreen(
            [&](const QImage &s) { return support::readBarcodes(s.copy(preview)) == QStringList{expected}; });
        if (!shots.isEmpty())
            shot.save(QDir(shots).filePath(QStringLiteral("ticket-stop%1.png").arg(ticket)));
        QCOMPARE(support::readBarcodes(shot.copy(preview)), QStringList{expected});
    }

    closeWindow(panelId);
    const QString ask = m_x.findWindow(QStringLiteral("コルネアの終了確認"));
    QVERIFY2(!ask.isEmpty(), "no confirmation box");
    m_x.keysTo(ask, {QStringLiteral("Return")});
    QVERIFY2(app.waitForFinished(patience), "the simulator did not end");
}

QTEST_GUILESS_MAIN(TstEndToEnd)
#include "tst_endtoend.moc"
