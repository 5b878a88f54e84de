#pragma once

#include "panel/paneloptions.h"

#include <QList>
#include <QString>

namespace panel {

// What the board shows and the panel holds, as a caller outside the panel
// reads it.
struct BoardState
{
    QString route; // 系統 as entered
    int section = 0; // 区間
    int row = 0; // the stop shown, 1-based; 0 before any route
    int rowCount = 0;
    QString stopName; // as on the strip: empty when blank
    // Cells 1…24 as the panel last wrote them (fares, doubled at night, the
    // information digits over them); −1 where a cell holds no number (blank,
    // lit by the lamp test, cleared).
    QList<int> fares;
    bool lateNight = false; // 深夜料金
    bool displayCleared = false; // 表示消去
    Backlight backlight = Backlight::Off;
    bool speechAvailable = false;

    bool operator==(const BoardState &) const = default;
};

enum class Announcement { Next, Back, Stop }; // 放送 送り, 戻し, ■

// The panel's buttons for a caller outside it (the session bus). Each call
// presses the button as a click does, through its own handler, and is
// refused, with the reason, when that button cannot be pressed now.
class RemotePanel
{
public:
    struct Outcome
    {
        bool ok = true;
        QString message; // why not, when refused: the text of the box the panel shows
    };

    // What the panel tells the caller outside.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A stop was put on the board, by hand or from outside.
        virtual void stopShown(int row, const QString &name) = 0;
        // No handler runs any more: the state may have changed, and a call
        // held meanwhile may run now.
        virtual void settled() = 0;
    };

    virtual ~RemotePanel() = default;

    // 系統 and 区間 into the keypad's read-outs, then its リセット. A refusal
    // never waits for its box: the box is shown once the call has returned.
    virtual Outcome remoteSetRoute(const QString &route, const QString &section) = 0;
    virtual Outcome remoteStep(bool forward) = 0; // データ送り / データ戻し
    virtual Outcome remoteAnnounce(Announcement which) = 0;
    virtual Outcome remoteSetLateNight(bool on) = 0;
    virtual Outcome remoteSetDisplayCleared(bool on) = 0;
    virtual Outcome remoteSetBacklight(Backlight state) = 0;

    virtual BoardState boardState() const = 0;
    // A handler is running (the lamp test, a waited sound, a box, the options
    // dialog): a call from outside waits for it as a click does.
    virtual bool handlerRunning() const = 0;
    virtual void setRemoteListener(Listener *listener) = 0;
};

} // namespace panel
