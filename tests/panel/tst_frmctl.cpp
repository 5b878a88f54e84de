#include "host/cp932.h"
#include "host/versionbox.h"
#include "panel/frmctl.h"
#include "panel/setprop.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/messagebox.h"
#include "support/panelfixture.h"
#include "support/pause.h"
#include "support/routemessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using support::control;

using panel::frmCtl;

namespace {

// An instant wait that notes itself in a log of the board's calls.
struct LoggingPause : host::InstantPause
{
    // Not owned, and null unless a test sets it, in which case pauses go unlogged. Pointing it at
    // the same list as the board's log puts waits and board calls into one sequence, which is what
    // makes their order testable.
    QStringList *log = nullptr;
    void pause(int ms) override
    {
        // The entry is written before the base class counts the wait, so calls() and total() work
        // with or without a log.
        if (log)
            *log << QStringLiteral("Pause(%1)").arg(ms);
        InstantPause::pause(ms);
    }
};

// The log with runs of one call (the 24 cells) folded into one entry.
QStringList folded(const QStringList &log)
{
    // Only neighbours are folded: A, A, B, A becomes A, B, A, so a call that returns later still
    // shows. Two runs of the same call with nothing between them become one entry, which is why
    // the raw count has to be checked separately.
    QStringList out;
    for (const QString &entry : log)
        if (out.isEmpty() || out.last() != entry)
            out << entry;
    return out;
}

// One panel with its own folder and fakes, loaded and shown by the constructor. Tests change
// options, rules and board state through these members after construction, and the panel sees the
// changes because it works on these same objects.
struct Rig
{
    QTemporaryDir dir;
    host::RecordingMessageBoxService boxes;
    LoggingPause pause;
    route::DataIo data;
    RecordingBoard board;
    FakeOptions options;
    RecordingSound sound;
    // Declared after the services handed to it. Members are destroyed in reverse order, so the
    // panel goes before the objects it uses.
    std::unique_ptr<frmCtl> ctl;
    // A counter rather than a flag, so that closeQuery can tell one run of the exit sequence from
    // two.
    int ended = 0;
    // The bytes as the panel passed them to the hook, which the versionBox test compares in CP932
    // form.
    QByteArray versionText;

    Rig()
    {
        // The folder and both hooks are in place before Load() and show(), so the panel never runs
        // without them.
        options.folder = dir.path();
        ctl = std::make_unique<frmCtl>(frmCtl::Services{data, board, options, sound, boxes, pause});
        ctl->exitSequence = [this] { ++ended; };
        // Takes the place of a real box, so a click on Command8 returns at once instead of waiting
        // in a modal dialog.
        ctl->versionBox = [this](QWidget *, int, const QByteArray &text) { versionText = text; };
        ctl->Load();
        ctl->show();
    }

    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void key(int k) { support::pressKey(*ctl, k); }
    void keyRoute(const QString &route, const QString &section) { support::keyRoute(*ctl, route, section); }
    // Sets a route with the keypad and forgets what route setting did.
    void setRoute(const QString &route, const QString &section)
    {
        support::setRoute(*ctl, route, section);
        // Sounds and names start from empty for the step under test. The cells, litCount and the
        // pause count are left as route setting made them, and missingRouteSkipsLampTest relies on
        // that when it expects one pause in total.
        sound.played.clear();
        board.names.clear();
    }
    void pick(QListWidget *list, int digit)
    {
        QListWidgetItem *item = list->item(digit);
        // The lists show one digit at a time, so the item has to be scrolled into view before its
        // rectangle is taken; otherwise the click would land outside the viewport.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // The entry panel sent back, as the settings file keeps it.
    int backPanel() const
    {
        // Read through the panel's exported state instead of the widgets. The number is the Frame1
        // index of the panel lying behind: 0 while the keypad is in front, 1 while the lists are.
        settings::ControlPanelState state;
        ctl->GetCtrlDataInfo(state);
        return state.backPanel;
    }
    void forward() { click(control<QPushButton>(ctl, "Command2", 1)); }
    void back() { click(control<QPushButton>(ctl, "Command2", 0)); }
};

} // namespace

// Each slot builds its own Rig, so no state passes between tests and their order does not matter.
// A slot ending in _data supplies the rows for the slot of the same name without that ending.
class TstFrmCtl : public QObject
{
    Q_OBJECT

private slots:
    void keypadReadOuts();
    void routeSettingRunsLampTestThenFirstStop();
    void ticketDateKeptAtRouteSetting_data();
    void ticketDateKeptAtRouteSetting();
    void sectionFromKeypad_data();
    void sectionFromKeypad();
    void listsWithoutSelectionRead0();
    void listsJoinDigits();
    void missingRouteSkipsLampTest();
    void keyAndListSounds();
    void sectionLeavesLowCellsAtZero();
    void lateNightAndInformationDigits();
    void tsugiwaFromSecondStop();
    void stepsStopAtBothEnds();
    void stepSoundByFlag_data();
    void stepSoundByFlag();
    void lateNightOverflowOnStepKeepsBoard();
    void displayClearBlanksAndLocks();
    void scrollBars();
    void panelFlip();
    void backlightBuiltIn();
    void backlightUserPanels();
    void setPropAppliesCurrentState();
    void optionsButtonRedrawsName();
    void versionBox();
    void closeQuery();
    void disabledCaptionsDimmed();
    void wheelMovesOneDigitPerNotch();
    void arrowKeysChooseTheNextDigit();
    void separatorAtMidHeightOfTheDigits();
};

void TstFrmCtl::keypadReadOuts()
{
    Rig rig;
    // Before the first 系統 key, digits go to the section read-out.
    rig.key(4);
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 2)->text(), QStringLiteral("4"));
    // Six digits go in and five stay: the sixth, 6, is dropped. The section reads 007 and not
    // 4007, so the 4 typed earlier is gone by then.
    rig.keyRoute(QStringLiteral("123456"), QStringLiteral("007"));
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 0)->text(), QStringLiteral("12345"));
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 1)->text(), QStringLiteral("-"));
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 2)->text(), QStringLiteral("007"));
    // 区間 again empties only the section.
    rig.key(11);
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 2)->text(), QString());
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 0)->text(), QStringLiteral("12345"));
}

void TstFrmCtl::routeSettingRunsLampTestThenFirstStop()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("12"), makeRoute(20));
    QVERIFY(!control<QPushButton>(rig.ctl, "Command2", 1)->isEnabled());
    QVERIFY(!control<QPushButton>(rig.ctl, "Check1")->isEnabled());

    rig.keyRoute(QStringLiteral("00012"), QStringLiteral("1"));
    // The keys have sounds of their own, so the list is emptied and the logs are attached after
    // typing. What follows then belongs to the one click on Command1.
    rig.sound.played.clear();
    // A mode other than 0 on the board beforehand shows that the two names below are drawn with
    // mode 0 on purpose and do not just inherit it.
    rig.board.tsugiwa = 2;
    QStringList log;
    rig.board.log = &log;
    rig.pause.log = &log;
    rig.click(control<QPushButton>(rig.ctl, "Command1", 1));
    // Notice, lamp test, the wait, the cells to 0, then the first stop.
    QCOMPARE(folded(log),
             (QStringList{"SetChimei(系統設定)", "ResetDegit(True)", "Pause(3000)", "Value", "SetChimei(停留所1)"}));
    // 24 cells set to 0 and then 24 cells of the first stop make 48. The two runs touch, so the
    // folded log above shows them as a single Value.
    QCOMPARE(log.count(QStringLiteral("Value")), 48);

    QVERIFY(rig.boxes.boxes().isEmpty());
    QCOMPARE(rig.data.RouteNo, QStringLiteral("00012"));
    QCOMPARE(int(rig.data.SectionNo), 1);
    QCOMPARE(int(rig.data.CurrentRow), 0);
    QCOMPARE(rig.sound.played.size(), 1);
    QCOMPARE(rig.sound.played[0].path, QStringLiteral("sound0.wav"));
    QCOMPARE(rig.sound.played[0].channel, QStringLiteral("S1"));
    QCOMPARE(rig.board.litCount, 24);
    QCOMPARE(rig.pause.total(), 3000LL);
    // The notice without 次は, then the first stop, also without it.
    QCOMPARE(rig.board.names.size(), 2);
    QCOMPARE(rig.board.names[0].name, QStringLiteral("系統設定"));
    QCOMPARE(rig.board.names[0].tsugiwaMode, 0);
    QCOMPARE(rig.board.names[1].name, QStringLiteral("停留所1"));
    QCOMPARE(rig.board.names[1].tsugiwaMode, 0);
    QCOMPARE(rig.board.tsugiwa, rig.options.tsugiwaIdx);
    // The route's cell values are 100 + 10 * stop + cell, with both counted from 1. Stop 1 gives
    // 111 in cell 1 and 134 in cell 24, so a wrong value tells which stop or cell it came from.
    QCOMPARE(rig.board.cells[1], QVariant(111));
    QCOMPARE(rig.board.cells[24], QVariant(134));
    QVERIFY(control<QPushButton>(rig.ctl, "Command2", 0)->isEnabled());
    QVERIFY(control<QPushButton>(rig.ctl, "Command2", 1)->isEnabled());
    QVERIFY(control<QPushButton>(rig.ctl, "Check1")->isEnabled());
    // The read-outs keep their text.
    QCOMPARE(control<QLabel>(rig.ctl, "Label2", 0)->text(), QStringLiteral("00012"));
}

void TstFrmCtl::ticketDateKeptAtRouteSetting_data()
{
    QTest::addColumn<int>("choice"); // Option4(0…2) of the options dialog
    QTest::newRow("system date at each print") << 0;
    QTest::newRow("system date kept") << 1;
    QTest::newRow("fixed date") << 2;
}

void TstFrmCtl::ticketDateKeptAtRouteSetting()
{
    QFETCH(int, choice);
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(3));
    // Chosen before the route is set, because route setting is where the date is taken over.
    rig.options.date = choice;
    // mm-dd-yyyy, as 03-05-2009 for 5 March 2009.
    auto mmddyyyy = [] {
        const QDate d = QDate::currentDate();
        return QStringLiteral("%1-%2-%3")
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.day(), 2, 10, QLatin1Char('0'))
            .arg(d.year());
    };
    // The date is taken on both sides of route setting, and either one is accepted, so a run that
    // crosses midnight does not fail.
    const QString before = mmddyyyy();
    rig.setRoute(QStringLiteral("1"), QString());
    const QString after = mmddyyyy();
    if (choice == 2)
        QCOMPARE(rig.ctl->ticketDate(), rig.options.fixedDate());
    else
        QVERIFY2(rig.ctl->ticketDate() == before || rig.ctl->ticketDate() == after, qPrintable(rig.ctl->ticketDate()));
}

void TstFrmCtl::sectionFromKeypad_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("sectionNo");
    QTest::addColumn<bool>("loads");
    QTest::newRow("007") << "007" << 7 << true;
    QTest::newRow("empty is 1") << "" << 1 << true;
    QTest::newRow("999 is 300, past the data") << "999" << 300 << false;
    // The test's route has 20 records, so 20 names a real record and is refused all the same: a
    // section equal to the record count is already too high.
    QTest::newRow("last record is past the data") << "20" << 20 << false;
}

void TstFrmCtl::sectionFromKeypad()
{
    QFETCH(QString, section);
    QFETCH(int, sectionNo);
    QFETCH(bool, loads);
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("5"), makeRoute(20));
    rig.keyRoute(QStringLiteral("5"), section);
    rig.click(control<QPushButton>(rig.ctl, "Command1", 1));
    if (loads) {
        QCOMPARE(int(rig.data.SectionNo), sectionNo);
        QVERIFY(rig.boxes.boxes().isEmpty());
        // Sections count from 1 and CurrentRow from 0, so section 7 lands on row 6 and shows 停留所7.
        QCOMPARE(int(rig.data.CurrentRow), sectionNo - 1);
        QCOMPARE(rig.board.lastName(), QStringLiteral("停留所%1").arg(sectionNo));
    } else {
        QCOMPARE(rig.boxes.boxes().size(), 1);
        QVERIFY(rig.boxes.last().text.startsWith(QStringLiteral("指定した区間はデータの数よりも多いです...")));
        // No wait means that the refusal came before the lamp test, whose 3000 ms pause would have
        // been counted.
        QCOMPARE(rig.pause.calls(), 0);
        // Refused, the route setting leaves the 系統 and 区間 as they were.
        QCOMPARE(int(rig.data.SectionNo), 0);
        QCOMPARE(rig.data.RouteNo, QString());
    }
}

void TstFrmCtl::listsWithoutSelectionRead0()
{
    Rig rig;
    // With no digit chosen the file for route 0 is the one loaded, while RouteNo stays empty. The
    // section likewise has no digits and becomes 1.
    writeRoute(rig.dir.path(), QStringLiteral("0"), makeRoute(3));
    rig.click(control<QPushButton>(rig.ctl, "Command1", 0));
    QVERIFY(rig.boxes.boxes().isEmpty());
    QCOMPARE(rig.data.RouteNo, QString());
    QCOMPARE(int(rig.data.SectionNo), 1);
    QCOMPARE(int(rig.data.RowCount), 3);
    QCOMPARE(rig.board.lastName(), QStringLiteral("停留所1"));
}

void TstFrmCtl::listsJoinDigits()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("103"), makeRoute(10));
    // List2 holds the route digits from left to right. Lists 0 and 1 have no choice and add
    // nothing, so 1, 0 and 3 give 103 and not 00103. List3(2) is the last digit of the section.
    rig.pick(control<QListWidget>(rig.ctl, "List2", 2), 1);
    rig.pick(control<QListWidget>(rig.ctl, "List2", 3), 0);
    rig.pick(control<QListWidget>(rig.ctl, "List2", 4), 3);
    rig.pick(control<QListWidget>(rig.ctl, "List3", 2), 4);
    rig.click(control<QPushButton>(rig.ctl, "Command1", 0));
    QVERIFY(rig.boxes.boxes().isEmpty());
    QCOMPARE(rig.data.RouteNo, QStringLiteral("103"));
    QCOMPARE(int(rig.data.SectionNo), 4);
    QCOMPARE(rig.board.lastName(), QStringLiteral("停留所4"));
}

void TstFrmCtl::missingRouteSkipsLampTest()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("12"), makeRoute(5));
    rig.options.rules.routeNo = {true, 23}; // the 系統 in cell 24
    rig.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // Two steps from stop 1 lead to stop 3, away from where a newly set route would begin. A
    // restart would therefore show in the name.
    rig.forward();
    rig.forward();
    // Kept from the successful setting, so an unchanged count shows that the refused one ran no
    // lamp test.
    const int lit = rig.board.litCount;

    rig.keyRoute(QStringLiteral("777"), QStringLiteral("5"));
    rig.click(control<QPushButton>(rig.ctl, "Command1", 1));
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QCOMPARE(rig.boxes.last().text, support::msgNoRoute);
    QCOMPARE(rig.boxes.last().title, QStringLiteral("コルネアVav4"));
    QCOMPARE(rig.board.litCount, lit);
    QCOMPARE(rig.pause.calls(), 1);
    QCOMPARE(rig.board.lastName(), QStringLiteral("停留所3"));
    // The route shown before is still the one stepped through, with its 系統
    // and 区間: every cell follows the next stop.
    QCOMPARE(rig.data.RouteNo, QStringLiteral("12"));
    QCOMPARE(int(rig.data.SectionNo), 1);
    rig.forward();
    QCOMPARE(rig.board.lastName(), QStringLiteral("停留所4"));
    // Section 5 was typed for the missing route. Had it been taken over, cells 1 to 4 would read 0
    // from here on; instead they carry stop 4's 141 to 144, under the section 1 still in force.
    QCOMPARE(rig.board.cells[1], QVariant(100 + 40 + 1));
    QCOMPARE(rig.board.cells[4], QVariant(100 + 40 + 4));
    QCOMPARE(rig.board.cells[24], QVariant(QStringLiteral("12")));
}

void TstFrmCtl::keyAndListSounds()
{
    Rig rig;
    rig.key(10);
    rig.key(3);
    rig.pick(control<QListWidget>(rig.ctl, "List2", 0), 2);
    rig.pick(control<QListWidget>(rig.ctl, "List3", 0), 5);
    QStringList paths;
    for (const auto &s : rig.sound.played) {
        QCOMPARE(s.channel, QStringLiteral("S1"));
        QVERIFY(!s.sync);
        paths << s.path;
    }
    // The two keypad keys and the route list share sound1.wav, while the section list plays
    // sound0.wav, the sound also heard when a route is set.
    QCOMPARE(paths, (QStringList{"sound1.wav", "sound1.wav", "sound1.wav", "sound0.wav"}));
}

void TstFrmCtl::sectionLeavesLowCellsAtZero()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(10));
    rig.setRoute(QStringLiteral("1"), QStringLiteral("5"));
    for (int step = 0; step < 3; ++step) {
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(rig.board.cells[i], QVariant(0));
        // Section 5 starts at CurrentRow 4, so r is 5 and cell 5 holds 100 + 50 + 5 = 155. The
        // next two passes expect 165 and 175, while cells 1 to 4 stay 0 on each stop: the zeroes
        // belong to the section, not to the first stop alone.
        const int r = rig.data.CurrentRow + 1;
        QCOMPARE(rig.board.cells[5], QVariant(100 + 10 * r + 5));
        QCOMPARE(rig.board.cells[24], QVariant(100 + 10 * r + 24));
        rig.forward();
    }
}

void TstFrmCtl::lateNightAndInformationDigits()
{
    Rig rig;
    auto recs = makeRoute(4);
    // Cell 1 of the second stop, the stop reached by one step forward. 210 stands apart from the
    // usual 121, so its double, 420, is easy to recognise.
    recs[1].Cols[0] = 210;
    writeRoute(rig.dir.path(), QStringLiteral("1"), recs);
    rig.setRoute(QStringLiteral("1"), QStringLiteral(""));
    // Set after the route, so the rules take effect when the next stop is drawn.
    rig.options.rules.seiriNum = {true, 0}; // Check3(1) on cell 1
    rig.options.rules.rowNumber = {true, 23};
    // Clicked near the left edge at mid height, over the tick box itself. A check box answers on
    // its box and caption, so the middle of a wide one could miss.
    QTest::mouseClick(control<QCheckBox>(rig.ctl, "Check2"), Qt::LeftButton, {},
                      QPoint(5, control<QCheckBox>(rig.ctl, "Check2")->height() / 2));
    QVERIFY(control<QCheckBox>(rig.ctl, "Check2")->isChecked());

    rig.forward();
    QCOMPARE(rig.board.cells[1], QVariant(2)); // the ticket number, not the doubled fare 420
    // With the ticket number in cell 1, cell 2 gets -1 in place of its fare, and the doubling does
    // not touch it. Cell 3 is an ordinary fare again: 123 doubled is 246.
    QCOMPARE(rig.board.cells[2], QVariant(-1));
    QCOMPARE(rig.board.cells[3], QVariant(2 * (100 + 20 + 3)));
    QCOMPARE(rig.board.cells[24], QVariant(2)); // the row number, not doubled

    rig.options.rules = {};
    // A step back and forward draws stop 2 again, now without rules, so the doubled fare appears
    // where the ticket number was.
    rig.back();
    rig.forward();
    QCOMPARE(rig.board.cells[1], QVariant(420));
}

void TstFrmCtl::tsugiwaFromSecondStop()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(3));
    rig.options.tsugiwaIdx = 2;
    rig.setRoute(QStringLiteral("1"), QString());
    rig.forward();
    QCOMPARE(rig.board.names.last().name, QStringLiteral("停留所2"));
    QCOMPARE(rig.board.names.last().tsugiwaMode, 2);
    // Back at the first stop the name is drawn with mode 0, yet the board's own mode must stay 2.
    // If drawing the first stop left it at 0, later stops would lose their 次は.
    rig.back();
    QCOMPARE(rig.board.names.last().name, QStringLiteral("停留所1"));
    QCOMPARE(rig.board.names.last().tsugiwaMode, 0);
    QCOMPARE(rig.board.tsugiwa, 2);
    // The mode is still in force for the next stop.
    rig.forward();
    QCOMPARE(rig.board.names.last().tsugiwaMode, 2);
}

void TstFrmCtl::stepsStopAtBothEnds()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(2));
    rig.setRoute(QStringLiteral("1"), QString());
    // setRoute emptied the sounds and names, so finding them still empty proves that a step before
    // the first stop does nothing at all, not even a redraw.
    rig.back();
    QCOMPARE(int(rig.data.CurrentRow), 0);
    QVERIFY(rig.sound.played.isEmpty());
    QVERIFY(rig.board.names.isEmpty());

    rig.forward();
    QCOMPARE(int(rig.data.CurrentRow), 1);
    QCOMPARE(rig.sound.played.size(), 1);
    QCOMPARE(rig.sound.played[0].path, QStringLiteral("sound7.wav"));
    QCOMPARE(rig.sound.played[0].channel, QStringLiteral("S2"));

    // Already at the last of two stops: the row and both counts keep the values from the one real
    // step.
    rig.forward();
    QCOMPARE(int(rig.data.CurrentRow), 1);
    QCOMPARE(rig.sound.played.size(), 1);
    QCOMPARE(rig.board.names.size(), 1);
}

void TstFrmCtl::stepSoundByFlag_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("sound");
    QTest::newRow("flag 1") << 1 << "sound8.wav";
    QTest::newRow("flag 3") << 3 << "sound10.wav";
    QTest::newRow("flag 0 silent") << 0 << "";
    QTest::newRow("flag 4 silent") << 4 << "";
}

void TstFrmCtl::stepSoundByFlag()
{
    QFETCH(int, flag);
    QFETCH(QString, sound);
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(3, qint16(flag)));
    // With always off, the stop's own flag picks the sound: 1 gives sound8.wav, 3 gives
    // sound10.wav, and 0 and 4 give none. The stop changes in all of these cases, as the last
    // check shows.
    rig.options.always = false;
    rig.options.sync = true;
    rig.setRoute(QStringLiteral("1"), QString());
    rig.forward();
    if (sound.isEmpty()) {
        QVERIFY(rig.sound.played.isEmpty());
    } else {
        QCOMPARE(rig.sound.played.size(), 1);
        QCOMPARE(rig.sound.played[0].path, sound);
        QVERIFY(rig.sound.played[0].sync);
    }
    QCOMPARE(rig.board.lastName(), QStringLiteral("停留所2"));
}

void TstFrmCtl::lateNightOverflowOnStepKeepsBoard()
{
    Rig rig;
    auto recs = makeRoute(3);
    // Late-night fares are doubled, and 20000 becomes 40000, past the 32767 that a 16-bit cell can
    // hold. It sits in cell 10 of the second stop, so the route itself still loads and the step is
    // what fails.
    recs[1].Cols[9] = 20000;
    writeRoute(rig.dir.path(), QStringLiteral("1"), recs);
    rig.setRoute(QStringLiteral("1"), QString());
    control<QCheckBox>(rig.ctl, "Check2")->setChecked(true);
    const QVariant before = rig.board.cells[10];

    rig.forward();
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QCOMPARE(rig.boxes.last().title, QStringLiteral("コルネアVav4"));
    QCOMPARE(rig.boxes.last().icon, host::MsgIcon::None);
    // The overflow has to be found before anything is changed: row, cell, name and sound are all
    // as they were before the step, with no half-drawn stop.
    QCOMPARE(int(rig.data.CurrentRow), 0);
    QCOMPARE(rig.board.cells[10], before);
    QVERIFY(rig.board.names.isEmpty());
    QVERIFY(rig.sound.played.isEmpty());

    // Met by route setting's first stop, the same box refuses the route
    // before the board is touched: no lamp test, the route before stays.
    Rig first;
    // The same limit at the negative end: -20000 doubled is -40000, below -32768. It is in the
    // first stop, so this time route setting itself meets it.
    recs[0].Cols[4] = -20000;
    writeRoute(first.dir.path(), QStringLiteral("2"), makeRoute(3));
    writeRoute(first.dir.path(), QStringLiteral("1"), recs);
    first.setRoute(QStringLiteral("2"), QString());
    first.forward();
    // Emptied after route 2's own lamp test, so that 0 further down means that route 1 never
    // started one.
    first.board.litCount = 0;
    control<QCheckBox>(first.ctl, "Check2")->setChecked(true);
    first.keyRoute(QStringLiteral("1"), QString());
    first.click(control<QPushButton>(first.ctl, "Command1", 1));
    QCOMPARE(first.boxes.boxes().size(), 1);
    QCOMPARE(first.boxes.last().text, QStringLiteral("オーバーフローしました。"));
    QCOMPARE(first.boxes.last().title, QStringLiteral("コルネアVav4"));
    QCOMPARE(first.board.litCount, 0);
    QCOMPARE(first.board.lastName(), QStringLiteral("停留所2"));
    QCOMPARE(first.data.RouteNo, QStringLiteral("2"));
    // Rows and columns count from 1 here, so this is cell 5 of stop 1. It reads 115 from route 2,
    // where route 1 has -20000, which shows that the loaded data was kept along with the route
    // number.
    QCOMPARE(first.data.row(1).col(5), qint16(100 + 10 + 5));
    QCOMPARE(int(first.data.CurrentRow), 1);
}

void TstFrmCtl::displayClearBlanksAndLocks()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(3));
    rig.setRoute(QStringLiteral("1"), QString());
    rig.forward();
    // Forced on so that clearing has something to stop; the check below would otherwise pass
    // without any work being done.
    rig.board.clockRunning = true;

    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    QVERIFY(control<QPushButton>(rig.ctl, "Check1")->isChecked());
    QCOMPARE(rig.board.blankCount, 24);
    QCOMPARE(rig.board.lastName(), QString());
    QVERIFY(!rig.board.clockRunning);
    for (int i = 1; i <= 24; ++i)
        QVERIFY(!rig.board.cells[i].isValid());
    // The casts give the frames and buttons one common pointer type, which the braced list needs
    // for its type to be deduced.
    for (QWidget *w : {static_cast<QWidget *>(control<QFrame>(rig.ctl, "Frame1", 0)),
                       static_cast<QWidget *>(control<QFrame>(rig.ctl, "Frame1", 1)),
                       static_cast<QWidget *>(control<QPushButton>(rig.ctl, "Command2", 0)),
                       static_cast<QWidget *>(control<QPushButton>(rig.ctl, "Command2", 1)),
                       static_cast<QWidget *>(control<QFrame>(rig.ctl, "Frame6"))})
        QVERIFY(!w->isEnabled());

    // The second click on the same button releases it and draws the current stop again without
    // stepping, so cell 1 returns to 121, the value for stop 2. grpK_Tape stays disabled although
    // Frame6 around the release is enabled again.
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    QVERIFY(!control<QPushButton>(rig.ctl, "Check1")->isChecked());
    QVERIFY(control<QPushButton>(rig.ctl, "Command2", 1)->isEnabled());
    QVERIFY(control<QFrame>(rig.ctl, "Frame1", 1)->isEnabled());
    QVERIFY(control<QFrame>(rig.ctl, "Frame6")->isEnabled());
    QVERIFY(!control<QGroupBox>(rig.ctl, "grpK_Tape")->isEnabled());
    QVERIFY(!rig.board.clockRunning); // the clock cells are hidden
    QCOMPARE(rig.board.lastName(), QStringLiteral("停留所2"));
    QCOMPARE(rig.board.cells[1], QVariant(121));
}

void TstFrmCtl::scrollBars()
{
    Rig rig;
    panel::ReversedBar *speed = control<panel::ReversedBar>(rig.ctl, "HScroll1", 0),
                       *wait = control<panel::ReversedBar>(rig.ctl, "HScroll1", 1);
    QCOMPARE(speed->barValue(), 1);
    QCOMPARE(wait->barValue(), 0);
    QCOMPARE(control<QLabel>(rig.ctl, "Label1", 0)->text(), QStringLiteral("1"));
    QCOMPARE(control<QLabel>(rig.ctl, "Label1", 1)->text(), QStringLiteral("0"));
    // The left end is the largest value.
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(speed->width() / 4, speed->height() / 2));
    QVERIFY(speed->barValue() > 1);
    QCOMPARE(control<QLabel>(rig.ctl, "Label1", 0)->text(), QString::number(speed->barValue()));
    QCOMPARE(rig.board.speed, speed->barValue());
    QCOMPARE(rig.board.startWait, 0);
    // Setting the value from code also has to reach the label and the board. The speed is checked
    // again because neither bar may disturb the other's value.
    wait->setBarValue(2500);
    QCOMPARE(control<QLabel>(rig.ctl, "Label1", 1)->text(), QStringLiteral("2500"));
    QCOMPARE(rig.board.speed, speed->barValue());
    QCOMPARE(rig.board.startWait, 2500);
}

void TstFrmCtl::panelFlip()
{
    Rig rig;
    // The two frames share this spot, so the widget found at its centre belongs to the one on top.
    // childAt() returns the innermost child, which is why inPanel accepts the frame itself or
    // anything inside it.
    auto front = [&rig] { return rig.ctl->childAt(control<QFrame>(rig.ctl, "Frame1", 0)->geometry().center()); };
    auto inPanel = [&rig](QWidget *w, int i) {
        return w == control<QFrame>(rig.ctl, "Frame1", i) || control<QFrame>(rig.ctl, "Frame1", i)->isAncestorOf(w);
    };
    QVERIFY(inPanel(front(), 1));
    QTest::mouseDClick(control<QFrame>(rig.ctl, "Frame1", 1), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(rig.backPanel(), 1);
    QVERIFY(inPanel(front(), 0));
    QTest::mouseDClick(control<QFrame>(rig.ctl, "Frame1", 0), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(rig.backPanel(), 0);
    QVERIFY(inPanel(front(), 1));
    // There is no third panel, and an index outside 0 and 1 must leave the order alone.
    rig.ctl->Frame1_DblClick(2);
    QCOMPARE(rig.backPanel(), 0);
}

void TstFrmCtl::backlightBuiltIn()
{
    Rig rig;
    for (int i : {1, 2, 0}) {
        // Emptied before each click, so that a picture left over from the previous state cannot
        // satisfy the check.
        rig.board.picture = QImage();
        rig.click(control<QPushButton>(rig.ctl, "Option4", i));
        QCOMPARE(rig.ctl->backlight(), panel::Backlight(i));
        QCOMPARE(rig.board.picture, rig.board.builtin[i]);
        QCOMPARE(rig.board.labelColor, rig.options.colors[i]);
    }
    // 個別に設定する with 内蔵 for a state: the built-in panel too.
    rig.options.perState = true;
    rig.board.picture = QImage();
    rig.click(control<QPushButton>(rig.ctl, "Option4", 2));
    QCOMPARE(rig.board.picture, rig.board.builtin[2]);
    QVERIFY(rig.boxes.boxes().isEmpty());
}

void TstFrmCtl::backlightUserPanels()
{
    Rig rig;
    rig.options.perState = true;
    rig.options.user[1] = rig.options.user[2] = true;
    // A plain red panel makes "kept" visible: any reload would replace the colour.
    rig.board.picture = RecordingBoard::solid(Qt::red);
    // ON1 with an empty path keeps the panel, silently.
    rig.click(control<QPushButton>(rig.ctl, "Option4", 1));
    QCOMPARE(rig.board.picture, RecordingBoard::solid(Qt::red));
    QVERIFY(rig.boxes.boxes().isEmpty());
    // The label colour follows the chosen state even when the picture does not change, here with
    // an empty path and below with an unreadable file.
    QCOMPARE(rig.board.labelColor, rig.options.colors[1]);

    // ON2 with a file that is no picture.
    const QString junk = rig.dir.filePath(QStringLiteral("panel.bmp"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    // Closed before the click so that the bytes are on disk when the panel tries to load them.
    f.close();
    rig.options.paths[2] = junk;
    rig.click(control<QPushButton>(rig.ctl, "Option4", 2));
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QCOMPARE(rig.boxes.last().title, QStringLiteral("エラー"));
    QCOMPARE(rig.boxes.last().icon, host::MsgIcon::Error);
    QCOMPARE(rig.boxes.last().text,
             QStringLiteral(
                 "エラーです。\r\n\r\nエラーコード：481　指定した画像の内容が不正です。この部分では扱えません。"));
    QCOMPARE(rig.board.picture, RecordingBoard::solid(Qt::red));
    QCOMPARE(rig.board.labelColor, rig.options.colors[2]);

    // A real picture replaces the panel.
    const QString good = rig.dir.filePath(QStringLiteral("good.png"));
    QVERIFY(RecordingBoard::solid(Qt::blue).save(good));
    rig.options.paths[2] = good;
    rig.click(control<QPushButton>(rig.ctl, "Option4", 2));
    QCOMPARE(rig.board.picture.pixelColor(0, 0), QColor(Qt::blue));
}

void TstFrmCtl::setPropAppliesCurrentState()
{
    Rig rig;
    rig.click(control<QPushButton>(rig.ctl, "Option4", 1));
    // Picture and colour are wiped while the panel remains in state 1, so what SetProp puts back
    // must come from the current state and not from a new click.
    rig.board.picture = QImage();
    rig.board.labelColor = QColor();
    rig.options.labelsOn = true;
    panel::SetProp(rig.options, rig.board, *rig.ctl);
    QVERIFY(rig.board.labelsVisible);
    QCOMPARE(rig.board.numbering.size(), 1);
    QCOMPARE(rig.board.labelColor, rig.options.colors[1]);
    QCOMPARE(rig.board.picture, rig.board.builtin[1]);
}

void TstFrmCtl::optionsButtonRedrawsName()
{
    Rig rig;
    rig.click(control<QPushButton>(rig.ctl, "Command4"));
    QCOMPARE(rig.options.modalShown, 1);
    QVERIFY(rig.ctl->isEnabled());
    QVERIFY(rig.board.win.isEnabled());
    // Before any route the name is empty, set twice.
    QCOMPARE(rig.board.names.size(), 2);
    QCOMPARE(rig.board.lastName(), QString());

    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(3));
    rig.setRoute(QStringLiteral("1"), QStringLiteral("2"));
    rig.click(control<QPushButton>(rig.ctl, "Command4"));
    // The name is blanked first and then set again, so the last entry is what stays on the board.
    // Section 2 makes 停留所2 the stop shown without a step.
    QCOMPARE(rig.board.names.size(), 2);
    QCOMPARE(rig.board.names[0].name, QString());
    QCOMPARE(rig.board.names[1].name, QStringLiteral("停留所2"));

    // A cleared board keeps no name over its blank cells.
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    rig.board.names.clear();
    rig.click(control<QPushButton>(rig.ctl, "Command4"));
    QCOMPARE(rig.board.names.size(), 1);
    QCOMPARE(rig.board.lastName(), QString());
}

void TstFrmCtl::versionBox()
{
    Rig rig;
    const QString text = frmCtl::versionText(QStringLiteral("274"), 2031);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines[0], QStringLiteral("機種：274"));
    QCOMPARE(lines[1], QStringLiteral("バージョン：4.0.0  ServiceRelease 1"));
    QCOMPARE(lines[2], QString());
    QVERIFY(lines[4].endsWith(QStringLiteral("-2031")));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // The text ends with a line break, so splitting it yields an empty sixth entry after five real
    // lines.
    QCOMPARE(lines.size(), 6);

    rig.click(control<QPushButton>(rig.ctl, "Command8"));
    QVERIFY(rig.versionText.startsWith(host::toCp932(QStringLiteral("機種：tst_frmctl\r\n"))));
    QVERIFY(rig.board.win.isEnabled());

    // The suite's box shows the text line by line, modal to the panel.
    QString shown;
    QWidget *owner = nullptr;
    // Queued before the call below because that call does not return while the box is open. The
    // timer fires inside the box's own event loop, reads the text and closes the box, which lets
    // the test go on. The captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        owner = box->parentWidget();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("text")))
            shown = label->text();
        box->close();
    });
    host::Call_dlg110(rig.ctl.get(), 1, rig.versionText);
    QCOMPARE(owner, rig.ctl.get());
    QCOMPARE(shown.split(QLatin1Char('\n')).mid(0, 3),
             (QStringList{QStringLiteral("機種：tst_frmctl"), QStringLiteral("バージョン：4.0.0  ServiceRelease 1"),
                          QString()}));
}

void TstFrmCtl::closeQuery()
{
    Rig rig;
    rig.boxes.scriptAnswers({host::MsgAnswer::No});
    // A refused close makes close() return false, and the panel stays visible with nothing ended
    // and no name redrawn.
    QVERIFY(!rig.ctl->close());
    QCOMPARE(rig.boxes.last().text, QStringLiteral("コルネアを終了しますか？"));
    QCOMPARE(rig.boxes.last().title, QStringLiteral("コルネアの終了確認"));
    QCOMPARE(rig.boxes.last().icon, host::MsgIcon::Question);
    QCOMPARE(rig.boxes.last().buttons, host::MsgButtons::YesNo);
    QVERIFY(rig.ctl->isVisible());
    QCOMPARE(rig.ended, 0);
    QVERIFY(rig.board.names.isEmpty());

    // Yes: the exit sequence runs once; a second close asks nothing more.
    rig.boxes.scriptAnswers({host::MsgAnswer::Yes});
    QVERIFY(rig.ctl->close());
    QCOMPARE(rig.ended, 1);
    const int asked = rig.boxes.boxes().size();
    // Shown again so that there is something to close. The earlier Yes still counts, so neither
    // the question nor the exit sequence is repeated.
    rig.ctl->show();
    QVERIFY(rig.ctl->close());
    QCOMPARE(rig.boxes.boxes().size(), asked);
    QCOMPARE(rig.ended, 1);
}

namespace {

// The darkest grey level inside a button, its frame left out: the ink of its caption.
int darkestCaptionInk(QWidget *button)
{
    const QImage img = button->grab().toImage();
    // Starts at white, so a button with no ink inside the four-pixel border returns 255. Lower
    // means darker, with 0 for black.
    int darkest = 255;
    for (int y = 4; y < img.height() - 4; ++y)
        for (int x = 4; x < img.width() - 4; ++x)
            darkest = qMin(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

// The digit in the list's top row, the one that shows.
int shownDigit(QListWidget *list)
{
    // Items stand in digit order, so the row number is the digit itself; with no item at that
    // point the result is -1.
    return list->indexAt(QPoint(2, 2)).row();
}

// Sends one wheel event straight to the viewport, where a scroll area receives its wheel input.
// One notch is 120 units, and a negative delta turns towards higher digits. sendEvent delivers at
// once, so the list can be checked on the next line.
void turnWheel(QListWidget *list, int delta)
{
    const QPoint at(4, 4);
    QWheelEvent e(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &e);
}

} // namespace

void TstFrmCtl::disabledCaptionsDimmed()
{
    Rig rig;
    QPushButton *clear = control<QPushButton>(rig.ctl, "Check1"); // 表示消去, disabled before a route is set
    QVERIFY(!clear->isEnabled());
    const int dimmed = darkestCaptionInk(clear);
    // Enabling the same button gives the plain sample, so caption, font and size are equal and the
    // ink is the one difference measured.
    clear->setEnabled(true);
    const int plain = darkestCaptionInk(clear);
    QVERIFY2(plain < 0x40, qPrintable(QString::number(plain)));
    // Grey ink, plainly lighter than black and plainly darker than the face.
    QVERIFY2(dimmed >= 0x70 && dimmed <= 0x90, qPrintable(QString::number(dimmed)));

    // ■ in the speech frame and the yellow step buttons dim the same way.
    QVERIFY(!control<QPushButton>(rig.ctl, "cmdTapeStop")->isEnabled());
    QVERIFY(darkestCaptionInk(control<QPushButton>(rig.ctl, "cmdTapeStop")) >= 0x70);
    QVERIFY(!control<QPushButton>(rig.ctl, "Command2", 1)->isEnabled());
    QVERIFY(darkestCaptionInk(control<QPushButton>(rig.ctl, "Command2", 1)) >= 0x70);
}

void TstFrmCtl::wheelMovesOneDigitPerNotch()
{
    Rig rig;
    rig.ctl->Frame1_DblClick(1); // the list panel to the front
    for (QListWidget *list : {control<QListWidget>(rig.ctl, "List2", 0), control<QListWidget>(rig.ctl, "List3", 2)}) {
        QCOMPARE(shownDigit(list), 0);
        turnWheel(list, -120);
        QCOMPARE(shownDigit(list), 1);
        // Three notches in a single event move three digits, from 1 to 4. The two half turns that
        // follow give 4 and then 3, so the first half must be remembered and not rounded away.
        turnWheel(list, -3 * 120);
        QCOMPARE(shownDigit(list), 4);
        // A fine wheel's half notches add up to one digit.
        turnWheel(list, 60);
        QCOMPARE(shownDigit(list), 4);
        turnWheel(list, 60);
        QCOMPARE(shownDigit(list), 3);
        // Far more than ten digits in either direction: the list stops at 0 and at 9 and does not
        // wrap round.
        turnWheel(list, 20 * 120);
        QCOMPARE(shownDigit(list), 0);
        turnWheel(list, -20 * 120);
        QCOMPARE(shownDigit(list), 9);
    }
    // Turning the wheel chooses nothing.
    QVERIFY(control<QListWidget>(rig.ctl, "List2", 0)->selectedItems().isEmpty());
    QVERIFY(rig.sound.played.isEmpty());
}

void TstFrmCtl::arrowKeysChooseTheNextDigit()
{
    Rig rig;
    rig.ctl->Frame1_DblClick(1);
    QListWidget *list = control<QListWidget>(rig.ctl, "List2", 4);
    rig.pick(list, 2);
    rig.sound.played.clear();
    // From 2, one Down and two Ups pass through 3, 2 and 1, which makes three choices and three
    // sounds. The next Up reaches 0 with the fourth sound, and the last one finds nothing above
    // it.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 3);
    QVERIFY(list->item(3)->isSelected());
    QCOMPARE(shownDigit(list), 3);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(shownDigit(list), 1);
    // Each key is a choice, with the list's sound, as a click is.
    QCOMPARE(rig.sound.played.size(), 3);
    QCOMPARE(rig.sound.played.last().path, QStringLiteral("sound1.wav"));
    // At the first digit, up changes nothing and sounds nothing.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(shownDigit(list), 0);
    QCOMPARE(rig.sound.played.size(), 4);

    writeRoute(rig.dir.path(), QStringLiteral("0"), makeRoute(3));
    // A 0 that was chosen counts as a digit, so RouteNo is "0". With no choice in any list the
    // same file loads but RouteNo stays empty, as listsWithoutSelectionRead0 checks.
    rig.click(control<QPushButton>(rig.ctl, "Command1", 0));
    QCOMPARE(rig.data.RouteNo, QStringLiteral("0"));
}

void TstFrmCtl::separatorAtMidHeightOfTheDigits()
{
    Rig rig;
    rig.keyRoute(QStringLiteral("12"), QStringLiteral("38"));
    // The whole keypad frame is captured as drawn, so the digits and the dash are measured in one
    // set of coordinates.
    const QImage keypad = control<QFrame>(rig.ctl, "Frame1", 1)->grab().toImage();
    // The rows of orange ink of a read-out, within its columns.
    const int frameBottom = control<QLabel>(rig.ctl, "Label9")->geometry().bottom();
    // Searches from the top of the frame down to the bottom of Label9, not just the label's own
    // rows, so ink is found even if it is drawn higher or lower than the label suggests. Returns
    // the first and last inked rows, or -1 and -1 if there is no ink.
    auto inkRows = [&keypad, frameBottom](QLabel *label) {
        const QRect r = label->geometry();
        int top = -1, bottom = -1;
        for (int y = 0; y < frameBottom; ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = keypad.pixelColor(x, y);
                // Strong red, medium green and little blue pick out the orange of the read-outs
                // and leave out black, white and grey, whose three channels are equal.
                if (c.red() > 0xC0 && c.green() > 0x40 && c.green() < 0xC0 && c.blue() < 0x60) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    // One inked pixel is enough to count the row, so the rest of it is skipped.
                    break;
                }
            }
        return std::pair{top, bottom};
    };
    const auto [digitTop, digitBottom] = inkRows(control<QLabel>(rig.ctl, "Label2", 0));
    const auto [dashTop, dashBottom] = inkRows(control<QLabel>(rig.ctl, "Label2", 1));
    QVERIFY(digitTop >= 0 && dashTop >= 0);
    // The dash must lie more than three rows inside the digits at top and bottom, which rules out
    // an underscore or an overline.
    QVERIFY2(dashTop > digitTop + 3 && dashBottom < digitBottom - 3, "the dash sits at an edge of the digits");
    // Top plus bottom is twice the middle, so comparing sums avoids halves, and a difference of 3
    // allows one and a half rows. Digits on rows 10 to 31 and a dash on 19 to 21 give 41 against
    // 40, which passes.
    QVERIFY2(
        qAbs((dashTop + dashBottom) - (digitTop + digitBottom)) <= 3,
        qPrintable(
            QStringLiteral("digits %1-%2, dash %3-%4").arg(digitTop).arg(digitBottom).arg(dashTop).arg(dashBottom)));
}

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// .cpp file with Q_OBJECT, so the generated moc file has to be included after it or the program
// will not link.
QTEST_MAIN(TstFrmCtl)
#include "tst_frmctl.moc"
