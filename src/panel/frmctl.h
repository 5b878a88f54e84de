#pragma once

#include "boardsurface/boardsurface.h"
#include "panel/panelkeys.h"
#include "panel/paneloptions.h"
#include "panel/remotepanel.h"
#include "panel/reversedbar.h"
#include "panel/shownboard.h"
#include "panel/steplogic.h"
#include "panel/tapeframe.h"
#include "panel/userpanelcache.h"
#include "plugin/ticketpanel.h"
#include "settingsfile/mdliniioex.h"
#include "sound/mdlktape.h"

#include <QByteArray>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QAction;
class QAbstractButton;
class QShortcut;

namespace plugin {
class Qv4Host;
class SeirikenPreview;
} // namespace plugin

namespace host {
class MessageBoxService;
class PauseService;
} // namespace host

namespace route {
class DataIo;
struct FareRecord;
} // namespace route

namespace panel {

// The control panel 集中操作盤: the operator's window. Its handlers hold the
// road of a route: setting it, showing a stop, stepping, clearing the board.
// Each duty has a file of its own: frmctl_layout.cpp (the controls at their
// places), frmctl_route.cpp (route setting with its lamp test),
// frmctl_stop.cpp (showing a stop, stepping, 表示消去, the announcement
// buttons), frmctl_backlight.cpp, frmctl_preview.cpp (the ticket preview),
// frmctl_dialogs.cpp (設定..., the version box, the close query),
// frmctl_settings.cpp (the settings file's block), frmctl_remote.cpp and
// frmctl_keys.cpp (pressed from outside, by the session bus and by keys).
class frmCtl : public QWidget, public plugin::TicketPanel, public RemotePanel
{
    Q_OBJECT

public:
    struct Services
    {
        route::DataIo &data;
        board::BoardSurface &board;
        PanelOptions &options;
        SoundOut &sound;
        host::MessageBoxService &boxes;
        host::PauseService &pause;
        // The ticket plug-in bridge that draws the preview; none draws nothing.
        plugin::Qv4Host *tickets = nullptr;
    };

    explicit frmCtl(const Services &services, QWidget *parent = nullptr);

    // Load: the board's caption and the rounded keypad keys.
    void Load();

    // Puts row `row` (1-based) of the fare table on the board. False when the
    // stop could not be shown, and the board is as it was then: a late-night
    // fare beyond 16 bits, after its box; a row outside 1…301, silently.
    bool DispData(int row);

    void Command1_Click(int index); // リセット: route setting
    // The route on the board set once more, its 系統 and 区間 as they stand,
    // after its fare data file has changed; nothing when no route is set.
    void setRouteAgain();
    void CommandButton1_Click(int index); // keypad key
    void List2_Click(int index);
    void List3_Click(int index);
    void Frame1_DblClick(int index); // flip the entry panels
    void Command2_Click(int index); // データ戻し / データ送り
    void Check1_Click(); // 表示消去
    void HScroll1_Change(int index);
    void Option4_Click(Backlight state);
    void Command4_Click(); // 設定...
    void Command8_Click(); // ﾊﾞｰｼﾞｮﾝ
    void Check4_Click(); // >> / <<: the ticket preview area
    void MnuHideCopy_Click(); // コピー(&C): the preview to the clipboard
    void mnuHidePrintClick(); // 印刷...: the ticket shown, on paper

    // The ticket preview of one stop: the area cleared, then, when the
    // preview is in use, the ticket drawn by the plug-in and repainted.
    void drawSeirikenPreview(const route::FareRecord &rec, int row);

    // The plug-in's side of the panel (the options dialog's SetPlgin).
    QComboBox *companyList() override { return Combo1; }
    void setPreviewSize(int width, int height) override;
    void cmdTapeNext_Click(); // 放送 送り
    void cmdTapeBack_Click(); // 放送 戻し
    void cmdTapeStop_Click(); // ■
    void cmdTapeSet_Click(); // 調整

    // The selected backlight button: OFF, else ON1, else ON2.
    Backlight backlight() const;

    // The text of the version box.
    static QString versionText(const QString &model, int year);

    // The settings file's block 7 out of and back into the panel. A restored
    // scroll bar or Check4 acts as the user's change when it changes; a value
    // a control refuses stops the restoring there, what was set stays.
    void GetCtrlDataInfo(settings::ControlPanelState &state) const;
    settings::SettingsFailure SetCtrlDataInfo(const settings::ControlPanelState &state);

    // The exit sequence, run after a Yes to the close query; its owner sets it.
    std::function<void()> exitSequence;
    // Opens the route now set in the fare table editor; its owner sets it.
    std::function<void()> editRoute;
    // Opens the GTFS import; its owner sets it.
    std::function<void()> importGtfs;
    // The suite's version box; its owner sets it.
    std::function<void(QWidget *, int, const QByteArray &)> versionBox;
    // Creates the speech engine at the end of Load; none when it cannot be had.
    std::function<std::unique_ptr<sound::SpeechEngine>()> createSpeech;

    // The keys that press the panel's buttons while it has the focus; each
    // button's tooltip names its keys.
    void setKeys(const PanelKeys &keys);

    // The buttons pressed from outside the panel.
    Outcome remoteSetRoute(const QString &route, const QString &section) override;
    Outcome remoteStep(bool forward) override;
    Outcome remoteAnnounce(Announcement which) override;
    Outcome remoteSetLateNight(bool on) override;
    Outcome remoteSetDisplayCleared(bool on) override;
    Outcome remoteSetBacklight(Backlight state) override;
    BoardState boardState() const override;
    bool handlerRunning() const override { return m_handlerDepth > 0; }
    void setRemoteListener(Listener *listener) override { m_remote = listener; }

    // The announcements of the route and the speech engine.
    sound::mdlK_Tape &tape() { return m_tape; }

    // The date that route setting keeps for the tickets, "MM-dd-yyyy" or the fixed one.
    QString ticketDate() const { return TicketDate; }
    void keepTicketDate(const QString &date) { TicketDate = date; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls, under their names; the announcement frame's are m_tapeFrame's.
    std::array<QFrame *, 2> Frame1{};
    std::array<QListWidget *, 5> List2{};
    std::array<QListWidget *, 3> List3{};
    std::array<QPushButton *, 2> Command1{};
    std::array<QPushButton *, 12> CommandButton1{};
    std::array<QLabel *, 3> Label2{};
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label9 = nullptr;
    QWidget *Picture1 = nullptr;
    QPushButton *Check1 = nullptr;
    std::array<QPushButton *, 2> Command2{};
    QGroupBox *Frame2 = nullptr;
    std::array<QPushButton *, 3> Option4{};
    QFrame *Frame6 = nullptr;
    std::array<QLabel *, 2> Label3{};
    std::array<QLabel *, 2> Label1{};
    std::array<ReversedBar *, 2> HScroll1{};
    QCheckBox *Check2 = nullptr;
    QPushButton *Command4 = nullptr, *Command8 = nullptr, *Check4 = nullptr;
    QLabel *Label4 = nullptr;
    plugin::SeirikenPreview *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr;
    QMenu *MnuHide = nullptr;
    QAction *MnuHideCopy = nullptr;
    QAction *MnuHidePrint = nullptr;

    // Route entry and display state.
    bool KeypadRouteMode = false;
    qint16 BackPanel = 0;
    QString TicketDate;

    // Counts the handlers running, one inside another when a wait lets a held
    // click run; the listener hears when the last one ends.
    class HandlerScope
    {
    public:
        explicit HandlerScope(frmCtl &ctl) : m_ctl(ctl) { ++m_ctl.m_handlerDepth; }
        ~HandlerScope();
        HandlerScope(const HandlerScope &) = delete;
        HandlerScope &operator=(const HandlerScope &) = delete;

    private:
        frmCtl &m_ctl;
    };
    // A button pressed from outside as a click presses it; refused with the
    // caption when it cannot be pressed now.
    Outcome press(QAbstractButton *button, const QString &caption);

    // The builders of the panel's areas, in the order their controls are made.
    void buildListPanel(QFrame *f);
    void buildKeypadPanel(QFrame *f);
    void buildRightSide();
    void buildStepButtons();
    void buildTapeFrame();
    void buildBacklightFrame();
    void buildScrollFrame();
    void buildTicketPreview();
    void buildContextActions();

    void sendPanelBack(int index);
    void SetRoute(const QString &routeNo, qint16 sectionNo);
    // The route's fare data and announcements, the board untouched; false,
    // after its box, with the route as it was, when the route cannot be had.
    bool loadRoute(const QString &routeNo, qint16 sectionNo);
    void lampTest();
    void playS1(int soundField);
    void routeError(const QString &text);
    static QString overflowText();
    // The cells a stop writes, with the late-night switch as it stands now;
    // none when a doubled fare leaves 16 bits.
    std::optional<QList<CellWrite>> cellWritesFor(const route::FareRecord &rec, int row) const;
    // DispData once its cell writes are known.
    bool showStop(const route::FareRecord &rec, int row, const QList<CellWrite> &writes);
    // What 表示消去 locks, in the order it locks them; the announcement frame
    // only when asked, as speech decides when it is unlocked.
    QList<QWidget *> lockedWhileCleared(bool withTapeFrame) const;
    static int selectedIndex(const QListWidget *list);

    // The buttons that the keys of `key` press.
    QList<QAbstractButton *> keyButtons(PanelKey key) const;
    void addDigitShortcuts();

    Services m_s;
    TapeFrame m_tapeFrame;
    sound::mdlK_Tape &m_tape;
    ShownBoard m_shown;
    UserPanelCache m_userPanels;
    bool m_exiting = false;
    int m_handlerDepth = 0;
    Listener *m_remote = nullptr;
    // A route set from outside: the depth of its handler and the text of its
    // refusal, which is not waited for in a box.
    int m_remoteRouteDepth = 0;
    QString m_remoteRefusal;
    std::optional<PanelKeys> m_keys;
    std::array<QList<QShortcut *>, PanelKeyCount> m_keyShortcuts;
    std::vector<QShortcut *> m_digitShortcuts;
    // Counts what has been put on the board (a stop, a blank, the route
    // notice): a DispData whose pending events ran a newer one leaves the
    // stop name to it, so the strip never names another stop than the cells.
    quint64 m_boardWrites = 0;
};

} // namespace panel
