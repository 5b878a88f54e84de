// The board on a private session bus, with the real windows: every method
// presses the panel's button as a click does, a refused route answers with
// the box's text without waiting for it, calls wait behind the lamp test and
// run in order, and a hand click is heard outside.

#include "remote/boardservice.h"
#include "remote/busnames.h"
#include "sound/tapefile.h"
#include "support/compassroute.h"
#include "support/privatebus.h"
#include "support/windowsrig.h"

#include <QDBusAbstractInterface>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QLabel>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

using support::control;

namespace {

// The lamp test, instant unless the test gives it something to do
// meanwhile: what it waits for runs inside the wait, as under the real one.
struct HeldLampTest : host::PauseService
{
    // What the next lamp test has to do, once. While it is empty a lamp test ends at once,
    // whatever length it is asked for.
    std::function<void()> during;
    void pause(int) override
    {
        // Emptied before it runs: the work may spin the event loop, and a second lamp test started
        // inside it would otherwise call it again.
        if (const auto meanwhile = std::exchange(during, {}))
            meanwhile();
    }
};

// The board's signals as a client on the bus hears them.
class BoardSignals : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    // A proxy hears one interface only, so a test that wants both StopChanged and
    // PropertiesChanged makes two of these. Connecting to a signal asks the bus for a match rule
    // but does not wait for it, so the tests make a call on the same connection before they count
    // on hearing anything.
    BoardSignals(const QString &service, const QDBusConnection &bus, const char *iface)
        : QDBusAbstractInterface(service, remote::BoardObjectPath, iface, bus, nullptr)
    { }

signals:
    void StopChanged(short row, const QString &name);
    void PropertiesChanged(const QString &iface, const QVariantMap &changed, const QStringList &invalidated);
};

// A panel that takes every press and runs no handler, for the bus names.
struct IdlePanel : panel::RemotePanel
{
    // Default outcomes are enough: secondBoardRunsWithoutTheName looks at names alone and presses
    // nothing.
    Outcome remoteSetRoute(const QString &, const QString &) override { return {}; }
    Outcome remoteStep(bool) override { return {}; }
    Outcome remoteAnnounce(panel::Announcement) override { return {}; }
    Outcome remoteSetLateNight(bool) override { return {}; }
    Outcome remoteSetDisplayCleared(bool) override { return {}; }
    Outcome remoteSetBacklight(panel::Backlight) override { return {}; }
    panel::BoardState boardState() const override { return {}; }
    bool handlerRunning() const override { return false; }
    void setRemoteListener(Listener *) override { }
};

// One method call as a test row holds it. The arguments go on the bus with the types of their
// variants, so {1} sends an integer and {true} a boolean.
struct Call
{
    QString member;
    QVariantList args;
};

// A property as text; the fares as their numbers with spaces between.
QString shownText(const QVariant &v)
{
    // Qt D-Bus hands over an array of shorts as a QDBusArgument, and that is how the fares are
    // told from a plain value. A number becomes "2" and a boolean "true", as the data rows write
    // them.
    if (!v.canConvert<QDBusArgument>())
        return v.toString();
    QStringList parts;
    for (short s : qdbus_cast<QList<short>>(v))
        parts << QString::number(s);
    return parts.join(u' ');
}

// The 24 cells the board should show, counted from 1: row 2 gives 201 to 224. Cells before from
// hold 0, so fares(3, 3) starts 0 0 303; factor multiplies the fare, so fares(2, 1, 2) starts 402
// 404.
QString fares(int row, int from = 1, int factor = 1)
{
    QStringList parts;
    for (int i = 1; i <= 24; ++i)
        parts << QString::number(i < from ? 0 : factor * (100 * row + i));
    return parts.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TstBoardService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest runs init and cleanup around each test and each data row, so a row starts with a new
    // rig and a new service, while the bus and the two connections last for the whole run.
    void init();
    void cleanup();
    void setRoute_data();
    void setRoute();
    void refusedRouteAnswersBeforeItsBox();
    void routeWithTheListsInFront();
    void buttons_data();
    void buttons();
    void callsWaitForTheLampTest();
    void handClicksAreHeardOutside();
    void documentedInterfaceIsServed();
    void secondBoardRunsWithoutTheName();

private:
    QDBusMessage call(const QString &member, const QVariantList &args = {},
                      const QString &iface = remote::BoardInterfaceName);
    QDBusPendingCall callLater(const QString &member, const QVariantList &args = {},
                               const QString &iface = remote::BoardInterfaceName);
    QVariant property(const QString &name);
    QDBusConnection client() const { return QDBusConnection(QStringLiteral("client")); }

    // The order matters: members are destroyed in reverse, so the service goes before the rig
    // whose panel it works on, the rig before the lamp test it was given, and the bus last.
    PrivateBus m_bus;
    QTemporaryDir m_extra;
    std::unique_ptr<HeldLampTest> m_lamp;
    std::unique_ptr<WindowsRig> m_rig;
    std::unique_ptr<remote::BoardService> m_service;
};

void TstBoardService::initTestCase()
{
    // start returns the reason it failed, or an empty string. A skip in initTestCase skips the
    // tests too, as they cannot run without the bus.
    if (const QString why = m_bus.start(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // qdbus_cast to QList<short> needs the type registered first; shownText depends on it.
    qDBusRegisterMetaType<QList<short>>();
    // The keys of the user's own extra settings stay out of the test.
    qputenv("FAREBOARD_EXTRA_SETTINGS", m_extra.filePath(QStringLiteral("extra.ini")).toUtf8());
    // The board and the test each have a connection of their own, so the calls really travel
    // through the bus daemon, as they would from another process.
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("board")).isConnected());
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")).isConnected());
}

void TstBoardService::init()
{
    m_lamp = std::make_unique<HeldLampTest>();
    // No message boxes are passed in, so the tests read what was shown from the rig's own,
    // m_rig->boxes. The lamp test stays owned by the test object and must outlive the rig.
    m_rig = std::make_unique<WindowsRig>(nullptr, m_lamp.get());
    QVERIFY(writeCompassRoute(m_rig->dir.path()));
    QList<sound::TapeRecord> tape;
    for (const QString &text : {QStringLiteral("次は、西です。"), QStringLiteral("次は、南です。")})
        tape << sound::TapeRecord{text, 1, 0};
    QVERIFY(writeFileBytes(m_rig->path(QStringLiteral("12tp.csv")), sound::encodeTapeFile(tape)));
    m_service = std::make_unique<remote::BoardService>(m_rig->owner.panel, QDBusConnection(QStringLiteral("board")));
    QVERIFY(m_service->hasName());
}

void TstBoardService::cleanup()
{
    // The service works on the rig's panel and the rig was given the lamp test, so each user goes
    // before what it uses.
    m_service.reset();
    m_rig.reset();
    m_lamp.reset();
}

// Only sends: the reply comes in when the event loop runs, so a caller can queue several calls
// before one is answered. The timeout of a minute leaves room for calls that are held behind
// others.
QDBusPendingCall TstBoardService::callLater(const QString &member, const QVariantList &args, const QString &iface)
{
    QDBusMessage m = QDBusMessage::createMethodCall(remote::BoardServiceName, remote::BoardObjectPath, iface, member);
    m.setArguments(args);
    return client().asyncCall(m, 60000);
}

// Sends the call and runs the event loop until the reply is in. A blocking wait would stop the
// very loop the board answers from. If nothing comes within a minute, the caller gets an error
// message named test.NoAnswer, so its comparison of the type or the error name fails there.
QDBusMessage TstBoardService::call(const QString &member, const QVariantList &args, const QString &iface)
{
    QDBusPendingCall pending = callLater(member, args, iface);
    // The board answers from the same event loop as the test's.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 60000))
        return QDBusMessage::createError(QStringLiteral("test.NoAnswer"), member + QStringLiteral(": no answer"));
    return pending.reply();
}

QVariant TstBoardService::property(const QString &name)
{
    const QDBusMessage reply = call(QStringLiteral("Get"), {remote::BoardInterfaceName, name},
                                    QStringLiteral("org.freedesktop.DBus.Properties"));
    // Get wraps the value in a D-Bus variant, which is taken off here. An error reply has no such
    // argument and ends as an invalid QVariant.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// A refusal is not a D-Bus error here: the method answers, with ok false and the message. The
// limit is on digits, so 012 passes with its leading zero, while 1a and 123456 fail.
void TstBoardService::setRoute_data()
{
    QTest::addColumn<QString>("routeNo");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stopName");
    QTest::addColumn<QString>("shownFares");

    QTest::newRow("route 12") << "12"
                              << "" << true << ""
                              << "東" << fares(1);
    // 区間 3 starts at the third stop; the cells before it hold 0.
    QTest::newRow("route 12 from section 3") << "012"
                                             << "3" << true << ""
                                             << "南" << fares(3, 3);
    // Refused before anything is entered: the cells stay as the start left them.
    const QString blank = QList<QString>(24, QStringLiteral("-1")).join(u' ');
    QTest::newRow("letters") << "1a"
                             << "" << false << "系統は5桁までの数字です。"
                             << "" << blank;
    QTest::newRow("six digits") << "123456"
                                << "" << false << "系統は5桁までの数字です。"
                                << "" << blank;
    QTest::newRow("four-digit section") << "12"
                                        << "1000" << false << "区間は3桁までの数字です。"
                                        << "" << blank;
}

void TstBoardService::setRoute()
{
    QFETCH(QString, routeNo);
    QFETCH(QString, section);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, stopName);
    QFETCH(QString, shownFares);

    const QDBusMessage reply = call(QStringLiteral("SetRoute"), {routeNo, section});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), QStringLiteral("bs"));
    QCOMPARE(reply.arguments().value(0).toBool(), ok);
    QCOMPARE(reply.arguments().value(1).toString(), message);
    QCOMPARE(property(QStringLiteral("StopName")).toString(), stopName);
    QCOMPARE(shownText(property(QStringLiteral("Fares"))), shownFares);
    if (ok) {
        // The keypad's read-outs show the entry, as the keys would have.
        QCOMPARE(control<QLabel>(m_rig->owner.panel, "Label2", 0)->text(), routeNo);
        QCOMPARE(control<QLabel>(m_rig->owner.panel, "Label2", 2)->text(), section);
    }
    // Holds for the refused rows too: their text goes into the answer and no box opens.
    QVERIFY(m_rig->boxes.boxes().isEmpty());
}

// Route 777 passes the rule on digits but is refused with a message box. The box is made to wait
// for the answer, so if the answer waited for the box, neither would come to an end until the
// box's time ran out.
void TstBoardService::refusedRouteAnswersBeforeItsBox()
{
    // Boxes that stay open until the test's condition holds.
    struct OpenBoxes : host::MessageBoxService
    {
        std::function<bool()> closeWhen = [] { return true; };
        QStringList texts;
        bool closedInTime = false;
        host::MsgAnswer show(QWidget *, const QString &text, const QString &, host::MsgIcon, host::MsgButtons) override
        {
            texts << text;
            // Runs the event loop while the box is open, as a modal box does, so the reply can
            // arrive meanwhile. After 20 seconds it gives up with false.
            closedInTime = QTest::qWaitFor(closeWhen, 20000);
            return host::MsgAnswer::Ok;
        }
    } boxes;
    // Ends the service from init, because the one made below uses the same connection, name and
    // object path. m_rig stays, but nothing drives it.
    m_service.reset();
    WindowsRig rig(&boxes, m_lamp.get());
    QVERIFY(writeCompassRoute(rig.dir.path()));
    remote::BoardService service(rig.owner.panel, QDBusConnection(QStringLiteral("board")));
    rig.setRoute(QStringLiteral("12"));
    rig.forward();
    const WindowsRig::Shown before = rig.shown();

    // The box stays open until the answer has come: an answer that waited
    // for the box would come only when the box gave up.
    std::optional<QDBusPendingCall> pending;
    // Set before the call is sent. pending is filled before the event loop runs again, so the box
    // finds it filled when it first asks.
    boxes.closeWhen = [&pending] { return pending->isFinished(); };
    pending = callLater(QStringLiteral("SetRoute"), {QStringLiteral("777"), QStringLiteral("5")});
    // Longer than the box's 20 seconds, so that an answer held up by the box still ends this wait
    // and the next line can name the cause.
    QTRY_VERIFY_WITH_TIMEOUT(pending->isFinished() && boxes.texts.size() == 1, 30000);
    QVERIFY2(boxes.closedInTime, "the answer waited for the box");
    const QDBusMessage reply = pending->reply();
    QCOMPARE(reply.arguments().value(0).toBool(), false);
    const QString message = reply.arguments().value(1).toString();
    QCOMPARE(boxes.texts.value(0), message);
    QCOMPARE(rig.shown(), before);

    // The same entry by hand shows the same text in its box.
    boxes.closeWhen = [] { return true; };
    rig.setRoute(QStringLiteral("777"), QStringLiteral("5"));
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.value(1), message);
    QVERIFY(!message.isEmpty());
}

// The double click on the keypad, Frame1 1, brings up the lists, Frame1 0. Section 2 then starts
// the route at its second stop, 西.
void TstBoardService::routeWithTheListsInFront()
{
    // The keypad's read-outs take the entry behind the lists; the lists stay in front.
    QTest::mouseDClick(control<QFrame>(m_rig->owner.panel, "Frame1", 1), Qt::LeftButton);
    QVERIFY(control<QFrame>(m_rig->owner.panel, "Frame1", 0)->isVisible());
    const QDBusMessage reply = call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("2")});
    QCOMPARE(reply.arguments().value(0).toBool(), true);
    QCOMPARE(property(QStringLiteral("StopName")).toString(), QStringLiteral("西"));
    QVERIFY(control<QFrame>(m_rig->owner.panel, "Frame1", 0)->isVisible());
    QVERIFY(!control<QFrame>(m_rig->owner.panel, "Frame1", 1)->isVisible());
}

// A row makes the calls in before, then press, and looks at one property. An empty error means
// that press must succeed; otherwise it is the D-Bus error name, and the property shows that
// nothing moved. refused is the panel's no to a well-formed call, invalid stands for arguments it
// cannot take.
void TstBoardService::buttons_data()
{
    QTest::addColumn<QList<Call>>("before");
    QTest::addColumn<Call>("press");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    const QString refused = remote::RefusedError;
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    const Call next{QStringLiteral("Next"), {}};
    const Call clear{QStringLiteral("SetDisplayCleared"), {true}};
    const Call night{QStringLiteral("SetLateNight"), {true}};
    QTest::newRow("next") << QList<Call>{} << next << ""
                          << "Row"
                          << "2";
    QTest::newRow("next, its stop name") << QList<Call>{} << next << ""
                                         << "StopName"
                                         << "西";
    // Not a refusal: the call succeeds and the row stays 1.
    QTest::newRow("back at the first stop") << QList<Call>{} << Call{QStringLiteral("Back"), {}} << ""
                                            << "Row"
                                            << "1";
    QTest::newRow("back") << QList<Call>{next, next} << Call{QStringLiteral("Back"), {}} << ""
                          << "Row"
                          << "2";
    QTest::newRow("late night") << QList<Call>{} << night << ""
                                << "LateNight"
                                << "true";
    // Late night is on before the step, so stop 2 comes with doubled fares, 402 in the first cell.
    QTest::newRow("late night doubles the next stop") << QList<Call>{night} << next << ""
                                                      << "Fares" << fares(2, 1, 2);
    QTest::newRow("late night off again") << QList<Call>{night} << Call{QStringLiteral("SetLateNight"), {false}} << ""
                                          << "LateNight"
                                          << "false";
    QTest::newRow("clear") << QList<Call>{} << clear << ""
                           << "DisplayCleared"
                           << "true";
    QTest::newRow("clear blanks the strip") << QList<Call>{} << clear << ""
                                            << "StopName"
                                            << "";
    QTest::newRow("clear blanks the cells") << QList<Call>{} << clear << ""
                                            << "Fares" << QList<QString>(24, QStringLiteral("-1")).join(u' ');
    QTest::newRow("next while cleared") << QList<Call>{clear} << next << refused << "Row"
                                        << "1";
    QTest::newRow("late night while cleared") << QList<Call>{clear} << night << refused << "LateNight"
                                              << "false";
    // Unlike the steps, SetRoute gives no D-Bus error while the display is cleared, and the strip
    // stays blank.
    QTest::newRow("route while cleared") << QList<Call>{clear}
                                         << Call{QStringLiteral("SetRoute"), {QStringLiteral("12"), QString()}} << ""
                                         << "StopName"
                                         << "";
    // Clearing hides the stop without losing it: after the release the second stop, reached
    // before, shows again.
    QTest::newRow("released") << QList<Call>{next, clear} << Call{QStringLiteral("SetDisplayCleared"), {false}} << ""
                              << "StopName"
                              << "西";
    QTest::newRow("backlight on2") << QList<Call>{} << Call{QStringLiteral("SetBacklight"), {QStringLiteral("on2")}}
                                   << ""
                                   << "Backlight"
                                   << "on2";
    // on3 is a string, as the method wants, so it is the value that is turned down; the light
    // stays off.
    QTest::newRow("backlight on3") << QList<Call>{} << Call{QStringLiteral("SetBacklight"), {QStringLiteral("on3")}}
                                   << invalid << "Backlight"
                                   << "off";
    // The announcements' link flag steps the board along, as 放送 送り does.
    QTest::newRow("announce next") << QList<Call>{} << Call{QStringLiteral("Announce"), {QStringLiteral("next")}} << ""
                                   << "Row"
                                   << "2";
    QTest::newRow("announce stop") << QList<Call>{} << Call{QStringLiteral("Announce"), {QStringLiteral("stop")}} << ""
                                   << "Row"
                                   << "1";
    QTest::newRow("announce up") << QList<Call>{} << Call{QStringLiteral("Announce"), {QStringLiteral("up")}} << invalid
                                 << "Row"
                                 << "1";
    QTest::newRow("announce while cleared")
        << QList<Call>{clear} << Call{QStringLiteral("Announce"), {QStringLiteral("next")}} << refused << "Row"
        << "1";
    QTest::newRow("next with an argument") << QList<Call>{} << Call{QStringLiteral("Next"), {1}} << invalid << "Row"
                                           << "1";
    QTest::newRow("late night as text") << QList<Call>{} << Call{QStringLiteral("SetLateNight"), {QStringLiteral("on")}}
                                        << invalid << "LateNight"
                                        << "false";
    QTest::newRow("no such method") << QList<Call>{} << Call{QStringLiteral("Fly"), {}}
                                    << "org.freedesktop.DBus.Error.UnknownMethod"
                                    << "Row"
                                    << "1";
}

void TstBoardService::buttons()
{
    QFETCH(QList<Call>, before);
    QFETCH(Call, press);
    QFETCH(QString, error);
    QFETCH(QString, name);
    QFETCH(QString, value);

    // Entered by hand, as the rows are about the other buttons; the board stands at stop 1 when
    // the calls begin.
    m_rig->setRoute(QStringLiteral("12"));
    for (const Call &c : before)
        QCOMPARE(call(c.member, c.args).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage reply = call(press.member, press.args);
    // errorName is empty for a normal reply, so one comparison serves both kinds of row.
    QCOMPARE(reply.errorName(), error);
    if (!error.isEmpty())
        QVERIFY2(!reply.errorMessage().isEmpty(), "a refusal says why");
    QCOMPARE(shownText(property(name)), value);
    QVERIFY(m_rig->boxes.boxes().isEmpty());
}

// SetRoute starts the lamp test, and the hook in it sends two steps from inside that wait. The
// test then checks that they were held back, ran after the route, and left the board as clicks
// would leave it.
void TstBoardService::callsWaitForTheLampTest()
{
    BoardSignals board(remote::BoardServiceName, client(), "org.fareboard274.Board1");
    QList<QPair<int, QString>> stops;
    connect(&board, &BoardSignals::StopChanged, this, [&stops](short row, const QString &name) {
        stops.append({row, name});
    });
    // No route is set, so the step is refused and sends no StopChanged. The round trip is what
    // counts: the bus handles the match rule and this call in the order they were sent, so after
    // the answer the rule stands.
    QCOMPARE(call(QStringLiteral("Next")).errorName(), remote::RefusedError); // the match is in place

    // During the lamp test two steps come; a property is read at once, and
    // the bus keeps the order of one client's calls, so both steps have come
    // by the time it is answered.
    std::optional<QDBusPendingCall> route, first, second;
    QString nameDuringLamp;
    bool heldDuringLamp = false;
    bool silentDuringLamp = false;
    // Holds route by reference although it is still empty here; the hook runs only from the event
    // loop, after the SetRoute below has filled it.
    m_lamp->during = [&] {
        first = callLater(QStringLiteral("Next"));
        second = callLater(QStringLiteral("Next"));
        nameDuringLamp = shownText(property(QStringLiteral("StopName")));
        heldDuringLamp = !route->isFinished() && !first->isFinished() && !second->isFinished();
        silentDuringLamp = stops.isEmpty();
    };
    route = callLater(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")});
    // second is tested first because the steps exist only once the hook has run. The hook fills
    // first before second, so from then on both can be read.
    QTRY_VERIFY_WITH_TIMEOUT(second && route->isFinished() && first->isFinished() && second->isFinished(), 30000);
    QCOMPARE(nameDuringLamp, QStringLiteral("系統設定"));
    QVERIFY2(heldDuringLamp, "a call ran during the lamp test");
    QVERIFY(silentDuringLamp);
    QCOMPARE(route->reply().arguments().value(0).toBool(), true);
    QCOMPARE(first->reply().type(), QDBusMessage::ReplyMessage);
    QCOMPARE(second->reply().type(), QDBusMessage::ReplyMessage);
    // Row 1 comes from the route itself, 2 and 3 from the held steps. A step lost to the lamp
    // test, or one run before the route, would give another list.
    const QList<QPair<int, QString>> expected = {
        {1, QStringLiteral("東")}, {2, QStringLiteral("西")}, {3, QStringLiteral("南")}};
    QTRY_COMPARE(stops, expected);
    QCOMPARE(shownText(property(QStringLiteral("Fares"))), fares(3));

    // The same by clicks alone shows the same board.
    const WindowsRig::Shown remote = m_rig->shown();
    // Entering the route again goes back to the first stop, so two steps forward bring the clicks
    // to the same row.
    m_rig->setRoute(QStringLiteral("12"));
    m_rig->forward();
    m_rig->forward();
    QCOMPARE(m_rig->shown(), remote);
}

void TstBoardService::handClicksAreHeardOutside()
{
    BoardSignals board(remote::BoardServiceName, client(), "org.fareboard274.Board1");
    BoardSignals props(remote::BoardServiceName, client(), "org.freedesktop.DBus.Properties");
    QList<QPair<int, QString>> stops;
    QList<QVariantMap> changes;
    connect(&board, &BoardSignals::StopChanged, this, [&stops](short row, const QString &name) {
        stops.append({row, name});
    });
    connect(&props, &BoardSignals::PropertiesChanged, this,
            [&changes](const QString &iface, const QVariantMap &changed, const QStringList &) {
                if (iface == remote::BoardInterfaceName)
                    changes.append(changed);
            });
    QCOMPARE(call(QStringLiteral("Next")).errorName(), remote::RefusedError); // the matches are in place

    m_rig->setRoute(QStringLiteral("12"));
    QTRY_COMPARE(stops.size(), 1);
    QTRY_VERIFY(!changes.isEmpty());
    // Drops what setting the route announced, so that the count after the step is the step's own.
    changes.clear();
    m_rig->forward();
    QTRY_COMPARE(stops.value(1), qMakePair(2, QStringLiteral("西")));
    // Row and StopName change together and must come in one signal, not one each.
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes[0].value(QStringLiteral("Row")).toInt(), 2);
    QCOMPARE(changes[0].value(QStringLiteral("StopName")).toString(), QStringLiteral("西"));
    QVERIFY2(!changes[0].contains(QStringLiteral("Route")), "only what changed is announced");

    // 深夜料金 has no handler; its change is announced all the same.
    m_rig->click(control<QCheckBox>(m_rig->owner.panel, "Check2"));
    QTRY_COMPARE(changes.size(), 2);
    // The whole map is compared, so the fares on show must not have changed with the switch; they
    // double from the next stop on.
    QCOMPARE(changes[1], (QVariantMap{{QStringLiteral("LateNight"), true}}));
}

// The documented XML sets what is expected, and the running board is asked for each property and
// method in it. A member added to the document needs a new count below and, if it is a method with
// arguments, a sample value.
void TstBoardService::documentedInterfaceIsServed()
{
    QFile doc(QStringLiteral(FAREBOARD_INTROSPECTION));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&doc);
    struct Member
    {
        // in holds a method's input types, but also the type of a property and the arguments of a
        // signal.
        QString kind, name, in, out;
    };
    QList<Member> members;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString element = xml.name().toString();
        if (element == QLatin1String("method") || element == QLatin1String("signal")
            || element == QLatin1String("property"))
            members.append({element,
                            xml.attributes().value(QLatin1String("name")).toString(),
                            xml.attributes().value(QLatin1String("type")).toString(),
                            {}});
        else if (element == QLatin1String("arg") && !members.isEmpty()) {
            // Types are strung together as in a D-Bus signature: SetRoute's two strings give ss
            // and its results bs. An argument not marked out counts as in.
            const bool out = xml.attributes().value(QLatin1String("direction")) == QLatin1String("out");
            (out ? members.last().out : members.last().in) += xml.attributes().value(QLatin1String("type"));
        }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(members.size(), 18);

    // What the bus is told is the document's interface.
    const QDBusMessage introspection =
        call(QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
    QVERIFY(introspection.arguments().value(0).toString().contains(remote::boardIntrospection()));

    // With a route set, steps and announcements are accepted when the loop below calls the
    // methods.
    m_rig->setRoute(QStringLiteral("12"));
    const QVariantMap all = qdbus_cast<QVariantMap>(
        call(QStringLiteral("GetAll"), {remote::BoardInterfaceName}, QStringLiteral("org.freedesktop.DBus.Properties"))
            .arguments()
            .value(0));
    // A value for each argument the methods take, by its type and method.
    const QMap<QString, QVariantList> sample = {{QStringLiteral("SetRoute"), {QStringLiteral("12"), QString()}},
                                                {QStringLiteral("Announce"), {QStringLiteral("stop")}},
                                                {QStringLiteral("SetLateNight"), {false}},
                                                {QStringLiteral("SetDisplayCleared"), {false}},
                                                {QStringLiteral("SetBacklight"), {QStringLiteral("on1")}}};
    int properties = 0;
    for (const Member &m : members) {
        if (m.kind == QLatin1String("property")) {
            ++properties;
            QVERIFY2(all.contains(m.name), qPrintable(m.name));
            const QVariant v = all.value(m.name);
            // An array is still wrapped in a QDBusArgument, which tells its own signature; a plain
            // value has a Qt type, and that is translated to its D-Bus letter.
            const QString signature = v.canConvert<QDBusArgument>()
                ? v.value<QDBusArgument>().currentSignature()
                : QString::fromLatin1(QDBusMetaType::typeToSignature(v.metaType()));
            QCOMPARE(signature, m.in);
        } else if (m.kind == QLatin1String("method")) {
            // A method not in the map gets no arguments. If the document gives it some, the
            // comparison of signatures below fails and names what is lacking.
            const QVariantList args = sample.value(m.name);
            QString in;
            for (const QVariant &a : args)
                in += QString::fromLatin1(QDBusMetaType::typeToSignature(a.metaType()));
            QCOMPARE(in, m.in);
            // This really presses the buttons, in the document's order. The sample for
            // SetDisplayCleared is false because a cleared display would refuse the steps that
            // come after it.
            const QDBusMessage reply = call(m.name, args);
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(m.name + u' ' + reply.errorMessage()));
            QCOMPARE(reply.signature(), m.out);
        }
    }
    // Each documented property was found above, so equal counts mean that the board serves none
    // beyond them.
    QCOMPARE(all.size(), properties);

    // The signal goes on the bus as documented: a proxy of (short, QString)
    // hears only a StopChanged of "ns".
    const auto signal = std::find_if(members.cbegin(), members.cend(),
                                     [](const Member &m) { return m.kind == QLatin1String("signal"); });
    QVERIFY(signal != members.cend());
    QCOMPARE(signal->in, QStringLiteral("ns"));
    BoardSignals board(remote::BoardServiceName, client(), "org.fareboard274.Board1");
    int heard = 0;
    connect(&board, &BoardSignals::StopChanged, this, [&heard] { ++heard; });
    QCOMPARE(
        call(QStringLiteral("GetAll"), {remote::BoardInterfaceName}, QStringLiteral("org.freedesktop.DBus.Properties"))
            .type(),
        QDBusMessage::ReplyMessage); // the match is in place
    QCOMPARE(call(QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(heard, 1);
}

void TstBoardService::secondBoardRunsWithoutTheName()
{
    IdlePanel other;
    // A name belongs to a connection, so the second board needs one of its own to find the name
    // taken.
    QDBusConnection second = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("second board"));
    QVERIFY(second.isConnected());
    const QString owner = client().interface()->serviceOwner(remote::BoardServiceName);
    {
        // ignoreMessage also demands: the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("org.fareboard274.Board belongs to another board")));
        remote::BoardService taken(other, second);
        QVERIFY(!taken.hasName());
        QCOMPARE(client().interface()->serviceOwner(remote::BoardServiceName).value(), owner);
    }
    {
        // The suffix gives this board a name of its own, so it can run on the same bus beside the
        // first.
        remote::BoardService named(other, second, QStringLiteral("second"));
        QVERIFY(named.hasName());
        QCOMPARE(named.name(), QStringLiteral("org.fareboard274.Board.second"));
        QVERIFY(client().interface()->isServiceRegistered(named.name()));
    }
    // The service ended with its scope and must have given the name back; the bus may take a
    // moment to show it.
    QTRY_VERIFY(!client().interface()->isServiceRegistered(QStringLiteral("org.fareboard274.Board.second")));
    QDBusConnection::disconnectFromBus(QStringLiteral("second board"));

    // Without a bus the board runs, and says why it cannot be driven.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no session bus")));
    // A QDBusConnection made from a name that was not connected is simply a closed one, and the
    // service must come up with it all the same.
    remote::BoardService offline(other, QDBusConnection(QStringLiteral("no such connection")));
    QVERIFY(!offline.hasName());
}

QTEST_MAIN(TstBoardService)
#include "tst_boardservice.moc"
