/*
 * Answers D-Bus method calls and property reads for the board and signals changes of its state.
 * handleMessage sorts a call by interface; a board method is checked against its signature, turned
 * into an Action by boardAction and queued, and runHeld empties the queue while no handler runs in
 * the panel. Property reads skip the queue. The panel reports back through stopShown and settled;
 * the latter announces changed properties and restarts a queue that had to wait.
 */
#include "boardservice.h"

#include "remote/busnames.h"

#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QHash>
#include <QTimer>

namespace remote {

namespace {

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QString backlightName(panel::Backlight b)
{
    switch (b) {
    case panel::Backlight::On1:
        return QStringLiteral("on1");
    case panel::Backlight::On2:
        return QStringLiteral("on2");
    case panel::Backlight::Off:
        break;
    }
    return QStringLiteral("off");
}

// The answer to a button's press: nothing, or its refusal.
QDBusMessage pressReply(const QDBusMessage &call, const panel::RemotePanel::Outcome &outcome)
{
    // A refusal travels as a D-Bus error carrying the panel's message, so the caller sees a failed
    // call.
    return outcome.ok ? call.createReply() : call.createErrorReply(RefusedError, outcome.message);
}

} // namespace

BoardService::BoardService(panel::RemotePanel &panel, const QDBusConnection &bus, const QString &instance)
    : m_panel(panel), m_bus(bus), m_name(serviceName(instance))
{
    qDBusRegisterMetaType<QList<short>>();
    // The baseline for announceChanges is taken before listening starts, so the first
    // PropertiesChanged holds only what has changed since.
    m_announced = properties(m_panel.boardState());
    m_panel.setRemoteListener(this);
    if (!m_bus.isConnected()) {
        qCWarning(fareboard_remote, "no session bus (%s): the board cannot be driven from outside",
                  qPrintable(m_bus.lastError().message()));
        return;
    }
    // The object goes up before the name is claimed, so whoever finds the name finds the object
    // behind it.
    m_registered = m_bus.registerVirtualObject(BoardObjectPath, this);
    if (!m_registered) {
        qCWarning(fareboard_remote, "%s is taken on this connection", qPrintable(BoardObjectPath));
        return;
    }
    m_hasName = m_bus.registerService(m_name);
    if (!m_hasName)
        qCWarning(fareboard_remote,
                  "%s belongs to another board already: this one runs without it (start it with "
                  "--instance NAME to drive both)",
                  qPrintable(m_name));
}

BoardService::~BoardService()
{
    // Detached first, so that the panel cannot call into a service being torn down.
    m_panel.setRemoteListener(nullptr);
    if (m_hasName)
        m_bus.unregisterService(m_name);
    if (m_registered)
        m_bus.unregisterObject(BoardObjectPath);
    // Calls still held have their answer: the board is gone.
    for (const Held &h : m_held)
        m_bus.send(h.call.createErrorReply(QDBusError::Disconnected, QStringLiteral("表示器が終了しました。")));
}

QString BoardService::introspect(const QString &path) const
{
    return path == BoardObjectPath ? boardIntrospection() : QString();
}

bool BoardService::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != BoardObjectPath)
        return false;
    if (message.interface() == PropertiesInterface)
        return handleProperties(message);
    // D-Bus lets a caller leave the interface out; such a call is taken as one to the board. For
    // other interfaces the false below leaves the error reply to Qt.
    if (message.interface().isEmpty() || message.interface() == BoardInterfaceName)
        return handleBoardCall(message);
    return false;
}

// Sends the error for a failed check itself, so the message counts as handled either way.
// Signatures must match exactly: Next with one string gets "Next takes (), not (s)".
bool BoardService::handleBoardCall(const QDBusMessage &message)
{
    // The methods and the arguments they take.
    static const QHash<QString, QString> signatures = {{QStringLiteral("SetRoute"), QStringLiteral("ss")},
                                                       {QStringLiteral("Next"), QString()},
                                                       {QStringLiteral("Back"), QString()},
                                                       {QStringLiteral("Announce"), QStringLiteral("s")},
                                                       {QStringLiteral("SetLateNight"), QStringLiteral("b")},
                                                       {QStringLiteral("SetDisplayCleared"), QStringLiteral("b")},
                                                       {QStringLiteral("SetBacklight"), QStringLiteral("s")}};
    const QString member = message.member();
    const auto known = signatures.constFind(member);
    if (known == signatures.cend()) {
        send(message.createErrorReply(QDBusError::UnknownMethod,
                                      QStringLiteral("%1 has no method %2").arg(BoardInterfaceName, member)));
    } else if (message.signature() != *known) {
        send(message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), not (%3)").arg(member, *known, message.signature())));
    } else {
        QString invalid;
        if (Action action = boardAction(member, message.arguments(), &invalid))
            callOrHold(message, std::move(action));
        else
            send(message.createErrorReply(QDBusError::InvalidArgs, invalid));
    }
    return true;
}

// Builds the press without touching the panel. The Action holds copies of its arguments, because
// it may run long after the call came in. args[0] and args[1] exist where they are read, since
// handleBoardCall has compared the signature. An empty Action means a bad argument, explained in
// *invalid. A member not tested for by name is treated as SetBacklight, so a new method needs a
// branch here as well as a signature.
BoardService::Action BoardService::boardAction(const QString &member, const QList<QVariant> &args, QString *invalid)
{
    using panel::RemotePanel;
    auto press = [this](std::function<RemotePanel::Outcome(RemotePanel &)> button) -> Action {
        return [this, button](const QDBusMessage &call) { return pressReply(call, button(m_panel)); };
    };
    if (member == QLatin1String("SetRoute")) {
        const QString routeNo = args[0].toString(), section = args[1].toString();
        return [this, routeNo, section](const QDBusMessage &call) {
            const RemotePanel::Outcome o = m_panel.remoteSetRoute(routeNo, section);
            // Unlike the other methods, SetRoute returns a refusal as ordinary values, not as
            // RefusedError.
            return call.createReply(QVariantList{o.ok, o.message});
        };
    }
    if (member == QLatin1String("Next") || member == QLatin1String("Back")) {
        const bool forward = member == QLatin1String("Next");
        return press([forward](RemotePanel &p) { return p.remoteStep(forward); });
    }
    if (member == QLatin1String("SetLateNight") || member == QLatin1String("SetDisplayCleared")) {
        const bool on = args[0].toBool();
        if (member == QLatin1String("SetLateNight"))
            return press([on](RemotePanel &p) { return p.remoteSetLateNight(on); });
        return press([on](RemotePanel &p) { return p.remoteSetDisplayCleared(on); });
    }
    if (member == QLatin1String("Announce")) {
        static const QStringList names = {QStringLiteral("next"), QStringLiteral("back"), QStringLiteral("stop")};
        // The index is cast to Announcement below, so this list must keep the enum's order: "stop"
        // gives 2.
        const int which = int(names.indexOf(args[0].toString()));
        if (which < 0) {
            *invalid = QStringLiteral("放送は next, back, stop のどれかです。");
            return {};
        }
        return press([which](RemotePanel &p) { return p.remoteAnnounce(panel::Announcement(which)); });
    }
    static const QStringList lights = {QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")};
    // Also cast from the index, "on1" giving 1. The names must match backlightName, so that the
    // Backlight property reads back what SetBacklight takes.
    const int state = int(lights.indexOf(args[0].toString()));
    if (state < 0) {
        *invalid = QStringLiteral("バックライトは off, on1, on2 のどれかです。");
        return {};
    }
    return press([state](RemotePanel &p) { return p.remoteSetBacklight(panel::Backlight(state)); });
}

bool BoardService::handleProperties(const QDBusMessage &message)
{
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    const QString iface = args.value(0).toString();
    if (!iface.isEmpty() && iface != BoardInterfaceName) {
        send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no interface %1").arg(iface)));
        return true;
    }
    // Read at once, even while a handler runs, so the answer may show the state in the middle of
    // one.
    const QVariantMap now = properties(m_panel.boardState());
    if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        send(message.createReply(QVariant::fromValue(now)));
    } else if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        // Get must return a D-Bus variant, hence the QDBusVariant below; a plain QVariant would be
        // sent as its bare content.
        const QString name = args[1].toString();
        if (!now.contains(name))
            send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no property %1").arg(name)));
        else
            send(message.createReply(QVariant::fromValue(QDBusVariant(now.value(name)))));
    } else if (member == QLatin1String("Set")) {
        send(message.createErrorReply(
            QDBusError::PropertyReadOnly,
            QStringLiteral("the board's properties are read only; its methods press its buttons")));
    } else {
        send(message.createErrorReply(QDBusError::UnknownMethod,
                                      QStringLiteral("%1 has no method %2").arg(PropertiesInterface, member)));
    }
    return true;
}

void BoardService::callOrHold(const QDBusMessage &message, Action action)
{
    // Tells Qt that the answer is sent by hand, possibly after handleMessage has returned.
    message.setDelayedReply(true);
    // Even a call that could run now joins the queue, so it cannot overtake those waiting.
    m_held.push_back({message, std::move(action)});
    runHeld();
}

void BoardService::runHeld()
{
    // A call never runs inside a handler: it waits until the last one ends,
    // as a held click does.
    while (!m_held.empty() && !m_panel.handlerRunning()) {
        // The call leaves the queue before it runs: should its action let the event loop turn and
        // another call arrive, a nested runHeld cannot run this one twice.
        Held h = std::move(m_held.front());
        m_held.pop_front();
        send(h.action(h.call));
    }
}

void BoardService::send(const QDBusMessage &message)
{
    if (!m_bus.send(message))
        qCWarning(fareboard_remote, "the answer to %s could not be sent: %s", qPrintable(message.member()),
                  qPrintable(m_bus.lastError().message()));
}

void BoardService::stopShown(int row, const QString &name)
{
    // Signals need only the object; a board that did not get the name still sends them.
    if (!m_registered)
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(BoardObjectPath, BoardInterfaceName, QStringLiteral("StopChanged"));
    signal << QVariant::fromValue(short(row)) << name;
    m_bus.send(signal);
}

void BoardService::settled()
{
    announceChanges();
    // From the event loop, not from the end of the handler that settled.
    if (!m_held.empty() && !m_runPosted) {
        // One timer serves however many settled calls come before it fires. The flag is cleared
        // before runHeld, so that a settled during the run can post again. With this as its
        // context, the timer does nothing once the service is destroyed.
        m_runPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_runPosted = false;
            runHeld();
        });
    }
}

void BoardService::announceChanges()
{
    // The map has the same keys each time, so walking the new one finds every difference. If only
    // Row and StopName differ, only those two are sent.
    const QVariantMap now = properties(m_panel.boardState());
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    if (changed.isEmpty() || !m_registered)
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(BoardObjectPath, PropertiesInterface, QStringLiteral("PropertiesChanged"));
    // The empty list is for properties announced as changed without their value; here the values
    // are always sent.
    signal << BoardInterfaceName << QVariant::fromValue(changed) << QStringList();
    m_bus.send(signal);
}

QVariantMap BoardService::properties(const panel::BoardState &s)
{
    QList<short> fares;
    // Fares travel as 16-bit numbers and are clamped, not wrapped: 40000 becomes 32767.
    for (int f : s.fares)
        fares << short(qBound(-32768, f, 32767));
    return {{QStringLiteral("Route"), s.route},
            {QStringLiteral("Section"), QVariant::fromValue(short(s.section))},
            {QStringLiteral("Row"), QVariant::fromValue(short(s.row))},
            {QStringLiteral("RowCount"), QVariant::fromValue(short(s.rowCount))},
            {QStringLiteral("StopName"), s.stopName},
            {QStringLiteral("Fares"), QVariant::fromValue(fares)},
            {QStringLiteral("LateNight"), s.lateNight},
            {QStringLiteral("DisplayCleared"), s.displayCleared},
            {QStringLiteral("Backlight"), backlightName(s.backlight)},
            {QStringLiteral("SpeechAvailable"), s.speechAvailable}};
}

} // namespace remote
