// 274ctl against the real simulator on an X server and a session bus of the
// test's own: route 12 and a step by clicks, by 274ctl and by keys show the
// same board pixel for pixel; a refused route answers with the board's
// message; watch reports the steps made by hand; with no board running every
// command says so.

#include "support/compassroute.h"
#include "support/privatebus.h"
#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

namespace {

using Run = support::ProcessResult;

using support::waitFor;

} // namespace

class TstCtl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void helpIsJapanese();
    void noBoardRunning_data();
    void noBoardRunning();
    void clicksCtlAndKeysShowTheSameBoard();

private:
    Run run(const QString &program, const QStringList &args, int ms = 90000);
    Run ctl(const QStringList &args) { return run(QStringLiteral(FAREBOARD_CTL), args); }
    QJsonObject status();
    // Waits until the board shows `row` of route 12 with its lamp test over.
    bool showsRow(int row);
    // The board's window once it stays the same for a moment.
    QImage settledBoard();

    support::PrivateX m_x;
    PrivateBus m_bus;
    QProcessEnvironment m_env;
    QTemporaryDir m_dir;
};

void TstCtl::initTestCase()
{
    if (const QString tool = support::missingTool({"Xvfb", "xdotool", "import"}); !tool.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    if (const QString why = m_bus.start(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY2(m_x.start(), "the X server did not start");

    m_env = m_x.environment();
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    m_env.insert(QStringLiteral("FAREBOARD_EXTRA_SETTINGS"), m_dir.filePath(QStringLiteral("extra.ini")));
    QVERIFY(writeCompassRoute(m_dir.path()));
}

void TstCtl::cleanupTestCase()
{
    m_x.stop();
}

Run TstCtl::run(const QString &program, const QStringList &args, int ms)
{
    support::RunOptions o;
    o.environment = m_env;
    o.timeoutMs = ms;
    Run r = support::runProgram(program, args, o);
    r.out = r.out.trimmed();
    r.err = r.err.trimmed();
    return r;
}

QJsonObject TstCtl::status()
{
    const Run r = ctl({QStringLiteral("status"), QStringLiteral("--json")});
    return r.exitCode == 0 ? QJsonDocument::fromJson(r.out.toUtf8()).object() : QJsonObject();
}

bool TstCtl::showsRow(int row)
{
    static const QStringList names = {QStringLiteral("東"), QStringLiteral("西"), QStringLiteral("南")};
    return waitFor(
        [&] {
            const QJsonObject s = status();
            return s.value(QStringLiteral("row")).toInt() == row
                && s.value(QStringLiteral("stopName")).toString() == names.value(row - 1);
        },
        30000);
}

QImage TstCtl::settledBoard()
{
    const QString path = m_dir.filePath(QStringLiteral("screen.png"));
    auto shot = [&] {
        // The board stands at the top-left corner.
        return m_x.screen(path).copy(0, 0, 507, 281);
    };
    QImage last = shot();
    waitFor(
        [&] {
            QThread::msleep(300);
            const QImage now = shot();
            return std::exchange(last, now) == now;
        },
        15000);
    return last;
}

void TstCtl::helpIsJapanese()
{
    const Run r = ctl({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("使い方")), qPrintable(r.out));
    for (const char *command :
         {"route", "next", "back", "announce", "late-night", "clear", "backlight", "status", "watch"})
        QVERIFY2(r.out.contains(QLatin1String(command)), command);
    // A wrong command line is told apart from a missing board.
    for (const QStringList &wrong : {QStringList{"fly"}, QStringList{"announce", "up"}, QStringList{"next", "1"},
                                     QStringList{"route"}, QStringList{"clear"}})
        QVERIFY2(ctl(wrong).exitCode == 2, qPrintable(wrong.join(u' ')));
}

void TstCtl::noBoardRunning_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("status") << QStringList{"status"};
    QTest::newRow("route") << QStringList{"route", "12"};
    QTest::newRow("next") << QStringList{"next"};
    QTest::newRow("watch") << QStringList{"watch"};
    QTest::newRow("another instance") << QStringList{"--instance", "second", "status"};
}

void TstCtl::noBoardRunning()
{
    QFETCH(QStringList, args);
    const Run r = ctl(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("表示器が動いていません")), qPrintable(r.err));
}

void TstCtl::clicksCtlAndKeysShowTheSameBoard()
{
    // A copy of its own in a fresh folder reads no settings file of another run.
    QTemporaryDir copy;
    const QString exe = copy.filePath(QStringLiteral("274"));
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_APP), exe));
    QProcess app;
    QVERIFY(support::startProgram(app, exe, {}, m_dir.path(), m_env));
    const QString panelId = m_x.findWindow(QStringLiteral("集中操作盤"), 40000);
    QVERIFY2(!panelId.isEmpty(), "the control panel did not appear");
    QVERIFY2(waitFor([this] { return !status().isEmpty(); }, 30000), "the board is not on the bus");
    const QPoint panel = m_x.windowOrigin(panelId);
    auto at = [&panel](int x, int y) { return panel + QPoint(x, y); };

    // The watch has heard its first stop once a route set by 274ctl shows
    // in its output; from then on it hears them all.
    QProcess watch;
    watch.setProcessEnvironment(m_env);
    watch.start(QStringLiteral(FAREBOARD_CTL), {QStringLiteral("watch")});
    QVERIFY(watch.waitForStarted());
    QString watched;
    auto heard = [&](const QString &line) {
        for (int i = 0; i < 50 && !watched.contains(line); ++i) {
            watch.waitForReadyRead(100);
            watched += QString::fromUtf8(watch.readAllStandardOutput());
        }
        return watched.contains(line);
    };
    QVERIFY2(waitFor(
                 [&] {
                     ctl({QStringLiteral("route"), QStringLiteral("12")});
                     return heard(QStringLiteral("1\t東"));
                 },
                 60000),
             "the watch hears no stop");
    watched.clear();

    // By clicks: 系統 1 2 区間 1 リセット on the keypad, then データ送り.
    for (const QPoint &key : {at(71, 130), at(39, 102), at(71, 102), at(103, 130), at(39, 102), at(70, 156)})
        m_x.click(key);
    QVERIFY2(showsRow(1), "route 12 by clicks");
    m_x.click(at(205, 58));
    QVERIFY2(showsRow(2), "a step by a click");
    const QImage byClicks = settledBoard();

    // By 274ctl.
    const Run route = ctl({QStringLiteral("route"), QStringLiteral("12")});
    QCOMPARE(route.exitCode, 0);
    QVERIFY2(showsRow(1), "route 12 by 274ctl");
    QCOMPARE(ctl({QStringLiteral("next")}).exitCode, 0);
    QVERIFY2(showsRow(2), "a step by 274ctl");
    const QImage byCtl = settledBoard();

    // By keys, the panel having the focus.
    m_x.keysTo(panelId,
               {QStringLiteral("slash"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("asterisk"),
                QStringLiteral("1"), QStringLiteral("Return")});
    QVERIFY2(showsRow(1), "route 12 by keys");
    m_x.keys({QStringLiteral("Next")}); // PageDown
    QVERIFY2(showsRow(2), "a step by PageDown");
    const QImage byKeys = settledBoard();

    const QString shots = qEnvironmentVariable("FAREBOARD_E2E_SHOTS");
    if (!shots.isEmpty()) {
        byClicks.save(QDir(shots).filePath(QStringLiteral("ctl-by-clicks.png")));
        byCtl.save(QDir(shots).filePath(QStringLiteral("ctl-by-ctl.png")));
        byKeys.save(QDir(shots).filePath(QStringLiteral("ctl-by-keys.png")));
    }
    QVERIFY(!byClicks.isNull());
    QVERIFY2(byCtl == byClicks, "274ctl drove the board to another screen than the clicks");
    QVERIFY2(byKeys == byClicks, "the keys drove the board to another screen than the clicks");

    const QJsonObject s = status();
    QCOMPARE(s.value(QStringLiteral("route")).toString(), QStringLiteral("12"));
    QCOMPARE(s.value(QStringLiteral("rowCount")).toInt(), 5);
    QJsonArray expected;
    for (int i = 1; i <= 24; ++i)
        expected << 200 + i;
    QCOMPARE(s.value(QStringLiteral("fares")).toArray(), expected);

    // A refused route: the board's message on standard error, the box on the
    // screen, and the board as it was.
    const Run refused = ctl({QStringLiteral("route"), QStringLiteral("777"), QStringLiteral("5")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("指定した系統のデータがありません")), qPrintable(refused.err));
    const QString box = m_x.findWindow(QStringLiteral("コルネアVav4"), 40000);
    QVERIFY2(!box.isEmpty(), "no box for the refused route");
    m_x.keysTo(box, {QStringLiteral("Return")});
    QCOMPARE(status(), s);

    // A second board takes the name of its instance and is driven apart;
    // a third, without one, runs without the name.
    QProcess second, third;
    for (QProcess *p : {&second, &third}) {
        p->setProcessEnvironment(m_env);
        p->setWorkingDirectory(m_dir.path());
    }
    second.start(exe, {QStringLiteral("--instance"), QStringLiteral("second")});
    third.start(exe, {});
    QVERIFY(second.waitForStarted() && third.waitForStarted());
    const QStringList toSecond = {QStringLiteral("--instance"), QStringLiteral("second")};
    QVERIFY2(waitFor([&] { return ctl(toSecond + QStringList{QStringLiteral("status")}).exitCode == 0; }, 40000),
             "the second board is not on the bus");
    QCOMPARE(ctl(toSecond + QStringList{QStringLiteral("route"), QStringLiteral("12")}).exitCode, 0);
    QCOMPARE(status(), s);
    QString thirdLog;
    QVERIFY2(waitFor(
                 [&] {
                     third.waitForReadyRead(100);
                     thirdLog += QString::fromUtf8(third.readAllStandardError());
                     return thirdLog.contains(QStringLiteral("belongs to another board"));
                 },
                 40000),
             qPrintable(thirdLog));
    QCOMPARE(third.state(), QProcess::Running);
    for (QProcess *p : {&second, &third}) {
        p->kill();
        p->waitForFinished(10000);
    }

    // The board ends: the watch says so, after a line for every stop shown.
    app.kill();
    app.waitForFinished(10000);
    QVERIFY(watch.waitForFinished(30000));
    QCOMPARE(watch.exitCode(), 1);
    QVERIFY(QString::fromUtf8(watch.readAllStandardError()).contains(QStringLiteral("表示器が終了しました")));
    watched += QString::fromUtf8(watch.readAllStandardOutput());
    const QStringList lines = watched.split(u'\n', Qt::SkipEmptyParts);
    const QStringList stops = {QStringLiteral("1\t東"), QStringLiteral("2\t西")};
    QCOMPARE(lines, stops + stops + stops);
}

QTEST_GUILESS_MAIN(TstCtl)
#include "tst_ctl.moc"
