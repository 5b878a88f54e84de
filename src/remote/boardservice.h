#pragma once

#include "panel/remotepanel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <functional>

namespace remote {

// The board on the session bus: org.fareboard274.Board1 at
// /org/fareboard274/Board, under org.fareboard274.Board (or .NAME). Each
// method presses the panel's button; a call that comes while a handler runs
// (the lamp test, a box) waits behind it, and the calls run in order.
class BoardService : public QDBusVirtualObject, private panel::RemotePanel::Listener
{
    Q_OBJECT

public:
    // Takes the name on `bus`; when it is taken by another board, the board
    // runs without it (the log says so) and hasName() is false.
    BoardService(panel::RemotePanel &panel, const QDBusConnection &bus, const QString &instance = {});
    ~BoardService() override;

    bool hasName() const { return m_hasName; }
    QString name() const { return m_name; }

    // QDBusVirtualObject
    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    using Action = std::function<QDBusMessage(const QDBusMessage &call)>;
    struct Held
    {
        QDBusMessage call;
        Action action;
    };

    void stopShown(int row, const QString &name) override;
    void settled() override;

    bool handleBoardCall(const QDBusMessage &message);
    // The press a method makes with its arguments; none, with the reason,
    // when an argument is not one the button knows.
    Action boardAction(const QString &member, const QList<QVariant> &args, QString *invalid);
    bool handleProperties(const QDBusMessage &message);
    // Runs `action` now, or once the handlers running have ended and the
    // calls before it have run.
    void callOrHold(const QDBusMessage &message, Action action);
    void runHeld();
    void send(const QDBusMessage &message);
    // PropertiesChanged for what differs from what was last announced.
    void announceChanges();
    static QVariantMap properties(const panel::BoardState &state);

    panel::RemotePanel &m_panel;
    QDBusConnection m_bus;
    QString m_name;
    bool m_hasName = false;
    bool m_registered = false;
    std::deque<Held> m_held;
    bool m_runPosted = false;
    QVariantMap m_announced;
};

} // namespace remote
