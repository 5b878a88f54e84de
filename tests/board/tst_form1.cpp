/*
 * Builds a board::Form1 for a test, drives it through its calls or synthetic mouse events, and
 * reads the result from its child widgets, found by name and index, or from a grabbed picture.
 * Coordinates are those of the unscaled board, 507 × 281. The message box service handed to the
 * form records what is raised, so a test can also check that nothing was. The digit settings
 * dialog is replaced by a scripted one, since a real one would wait for a user.
 */
#include "board/art/panelart.h"
#include "board/form1.h"
#include "board/mdl274_000.h"
#include "board/seiriken.h"
#include "controls/kdegit.h"
#include "controls/kdegitem.h"
#include "host/digitdialog.h"
#include "host/fonts.h"
#include "support/control.h"
#include "support/messagebox.h"

#include <QLabel>
#include <QTest>

using support::control;

using board::Form1;

class TstForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void labelsAtTheirPlaces();
    void numberingOnTheLabels();
    void builtInPanelIsTheFace();
    void userPanelCutOrGreyMargined();
    void onlyTheLeftButtonDrags_data();
    void onlyTheLeftButtonDrags();
    void formInfoInTwips();
    void cellSettingsCopiedToAll_data();
    void cellSettingsCopiedToAll();
    void cellsShowValuesAndBlank();
    void clockTick();
};

namespace {

// The user of the digit settings dialog: leaves zero mode 2 and answers.
class ScriptedDialog : public host::DigitDialogService
{
public:
    // 1 confirms the dialog; the test also runs with 0 for cancelling.
    int answer = 1;
    // Not owned. It must be set before the dialog is opened, as the call reads it without a check.
    QWidget *panel = nullptr;
    // Starts as true, so a dialog that never opens fails the test just like one that opens over an
    // enabled panel.
    bool panelWasEnabled = true;
    // Notes the panel's state at the moment the dialog would be open, then writes the settings
    // back through the references whatever the answer is. Each value differs from what the other
    // cells hold, or is plainly 0, so a copied setting can be told from an untouched one.
    int Call_dlg100(QWidget *, qint16, qint16 &zeroMode, qint16 &shift, qint16 &fillZero) override
    {
        panelWasEnabled = panel->isEnabled();
        zeroMode = 2;
        shift = 1;
        fillZero = 0;
        return answer;
    }
};

} // namespace

void TstForm1::labelsAtTheirPlaces()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    QCOMPARE(f.size(), QSize(507, 281));
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->geometry(), QRect(52, 118, 52, 16));
    // Label 9 begins the second row: eight labels to a row, the rows 48 pixels apart at 118, 166
    // and 214. Label 24 ends the third.
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 9)->geometry(), QRect(52, 166, 52, 16));
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 24)->geometry(), QRect(433, 214, 52, 16));
    // Index 0 exists in the array but is not shown; the visible labels count from 1.
    QVERIFY(control<QLabel>(f, "lblSeiriNum", 0)->isHidden());
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 5)->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
}

void TstForm1::numberingOnTheLabels()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    // In mode 3 label 1 shows words in the PGothic face, while the others keep their own numbers
    // in the Calbero face.
    f.SeirikenNumSet(3, 0);
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->text(), QStringLiteral("な し"));
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->font().family(), host::faceFont(board::PGothicFace).family());
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 2)->text(), QStringLiteral("２"));
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 2)->font().family(), host::faceFont(board::CalberoFace).family());
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 24)->text(), QStringLiteral("２４"));

    // Coming from a mode with words, label 1 must get its number face back as well as its number.
    f.SeirikenNumSet(0, 1);
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->text(), QStringLiteral("０１"));
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->font().family(), host::faceFont(board::CalberoFace).family());

    // No row selected: only label 1's face goes back.
    f.SeirikenNumSet(10, 0);
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->text(), QString());
    // Starts from mode 10, which left label 1 empty and in the PGothic face.
    f.SeirikenNumSet(-1, 0);
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->font().family(), host::faceFont(board::CalberoFace).family());
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 1)->text(), QString());
    // Still the text of mode 10, where label 2 reads １; mode −1 wrote no text at all.
    QCOMPARE(control<QLabel>(f, "lblSeiriNum", 2)->text(), QStringLiteral("１"));
    QVERIFY(boxes.boxes().isEmpty());
}

void TstForm1::builtInPanelIsTheFace()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    const QImage builtin = f.builtinPanel(0);
    QCOMPARE(builtin.size(), QSize(507, 281));
    // The embedded pixels are exactly the artwork's.
    const QImage art(QStringLiteral(FAREBOARD_PANEL_ART));
    QVERIFY(!art.isNull());
    // Images in different formats do not compare equal, so the artwork is brought to the format of
    // the built-in picture first.
    QVERIFY(builtin == art.convertToFormat(QImage::Format_RGB32));
    // The generator that draws it on scaled screens has not drifted from it.
    QVERIFY(board::drawBuiltinPanel(1) == builtin);
    const QImage shot = f.grab().toImage();
    // A corner of the face and the middle of 次 come from the built-in picture.
    for (QPoint p : {QPoint(20, 270), QPoint(25, 42), QPoint(300, 265)})
        QCOMPARE(shot.pixelColor(p), builtin.pixelColor(p));
}

void TstForm1::userPanelCutOrGreyMargined()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    // Larger than the board in both directions. The two points checked are near opposite corners,
    // so red at both means that no margin was left and the window did not grow.
    QImage big(700, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    f.setPanelPicture(big);
    QImage shot = f.grab().toImage();
    QCOMPARE(shot.size(), QSize(507, 281));
    QCOMPARE(shot.pixelColor(500, 5), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(3, 275), QColor(Qt::red));

    // Smaller than the board. (2, 2) and (40, 20) lie within its 100 × 50 pixels and clear of the
    // strip, which begins at (47, 30); the points checked for the margin lie to the right of the
    // picture and below it.
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::blue);
    f.setPanelPicture(small);
    shot = f.grab().toImage();
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(40, 20), QColor(Qt::blue));
    const QColor margin = shot.pixelColor(500, 5);
    QVERIFY(margin != QColor(Qt::blue));
    // Equal channels make it a grey; the exact shade is left open, but it must be the same on both
    // sides.
    QCOMPARE(margin.red(), margin.green()); // grey
    QCOMPARE(margin.green(), margin.blue());
    QCOMPARE(shot.pixelColor(3, 275), margin);
}

void TstForm1::onlyTheLeftButtonDrags_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where"); // a child's object name, or empty for the background
    QTest::addColumn<bool>("moves");
    QTest::newRow("left on the background") << int(Qt::LeftButton) << QString() << true;
    QTest::newRow("left on a ticket label") << int(Qt::LeftButton) << "lblSeiriNum_9" << true;
    QTest::newRow("right on the background") << int(Qt::RightButton) << QString() << false;
    // Cells and the strip keep the press for themselves, unlike the ticket labels, so a drag begun
    // on them must not move the board.
    QTest::newRow("left on a fare cell") << int(Qt::LeftButton) << "Degit_1" << false;
    QTest::newRow("left on the strip") << int(Qt::LeftButton) << "ChimeiCtl" << false;
}

void TstForm1::onlyTheLeftButtonDrags()
{
    QFETCH(int, button);
    QFETCH(QString, where);
    QFETCH(bool, moves);
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.move(100, 100);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QPoint start = f.pos();

    QWidget *target = &f;
    // A spot on the bare face, left of the cells and near the bottom edge.
    QPoint at(5, 270);
    if (!where.isEmpty()) {
        // Pressed on the child: the press that it leaves reaches the board.
        target = f.findChild<QWidget *>(where);
        QVERIFY(target);
        at = target->rect().center();
    }
    const auto b = Qt::MouseButton(button);
    QTest::mousePress(target, b, {}, at);
    QTest::mouseMove(target, at + QPoint(30, 5));
    QTest::mouseRelease(target, b, {}, at + QPoint(30, 5));
    // A refused drag has to leave the window exactly where it was, not merely move it less.
    QCOMPARE(f.pos(), moves ? start + QPoint(30, 5) : start);
}

void TstForm1::formInfoInTwips()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.SetFormInfo(QPoint(1500, 3000));
    // There are 15 twips to a pixel at 96 dpi (1440 / 96), so 1500 and 3000 become 100 and 200.
    QCOMPARE(f.pos(), QPoint(100, 200));
    QCOMPARE(f.GetFormInfo(), QPoint(1500, 3000));
}

void TstForm1::cellSettingsCopiedToAll_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("confirmed") << 1;
    QTest::newRow("cancelled") << 0;
}

void TstForm1::cellSettingsCopiedToAll()
{
    QFETCH(int, answer);
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    QWidget panel;
    f.setPanelWindow(&panel);
    ScriptedDialog dialog;
    dialog.answer = answer;
    dialog.panel = &panel;
    // Only cell 7 gets the scripted dialog; the settings of the other cells can change only by
    // being copied from it.
    control<controls::K_DegitEm>(f, "Degit", 7)->setSettingsDialog(&dialog);
    // Each cell gets a value of its own, and cell 3 a negative one, so that a copy which carried
    // values along with the settings would show.
    for (int k = 1; k <= 24; ++k)
        f.setCellValue(k, k == 3 ? -1 : 100 + k);
    f.show();

    // The double-click runs the whole path before it returns: the panel is disabled, the dialog
    // answers, the panel is enabled again, and the settings are copied or not.
    QTest::mouseDClick(control<controls::K_DegitEm>(f, "Degit", 7), Qt::LeftButton);
    QVERIFY(!dialog.panelWasEnabled);
    QVERIFY(panel.isEnabled());
    // The dialog's values stay on cell 7 whatever the answer; the others follow only on OK.
    QCOMPARE(int(control<controls::K_DegitEm>(f, "Degit", 7)->ZeroMode()), 2);
    for (int k : {1, 3, 24}) {
        // 0 is what these cells had before; after cancelling they must still have it.
        QCOMPARE(int(control<controls::K_DegitEm>(f, "Degit", k)->ZeroMode()), answer == 1 ? 2 : 0);
        QCOMPARE(int(control<controls::K_DegitEm>(f, "Degit", k)->Shift()), answer == 1 ? 1 : 0);
        QCOMPARE(control<controls::K_DegitEm>(f, "Degit", k)->Value(), controls::Value(k == 3 ? -1 : 100 + k));
    }
    QVERIFY(boxes.boxes().isEmpty());
}

void TstForm1::cellsShowValuesAndBlank()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    f.setCellValue(1, 170);
    // A text stays a text: the leading zeros would be lost if it were turned into the number 12.
    f.setCellValue(0, QStringLiteral("00012"));
    QCOMPARE(control<controls::K_DegitEm>(f, "Degit", 1)->Value(), controls::Value(170));
    QCOMPARE(control<controls::K_DegitEm>(f, "Degit", 0)->Value(), controls::Value(QStringLiteral("00012")));
    const QImage shown = control<controls::K_DegitEm>(f, "Degit", 1)->image();
    board::ResetAllCells(f);
    QVERIFY(control<controls::K_DegitEm>(f, "Degit", 1)->image() != shown);
    f.setCellValue(1, 170);
    // The same value as before the reset must be drawn again. A cell that skipped an unchanged
    // value would stay blank here.
    QCOMPARE(control<controls::K_DegitEm>(f, "Degit", 1)->image(), shown);
}

void TstForm1::clockTick()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    QVERIFY(!f.clockVisible());
    QVERIFY(!control<QTimer>(f, "Timer1")->isActive());
    QCOMPARE(control<QTimer>(f, "Timer1")->interval(), 1000);
    // The time is read on both sides of the tick, because the minute or hour may turn in between:
    // with 10:59 before and 11:00 after, either reading is accepted.
    const QTime before = QTime::currentTime();
    // Called directly, so the test need not wait a second for the timer.
    f.Timer1_Timer();
    const QTime after = QTime::currentTime();
    const auto hours = control<controls::K_Degit>(f, "TimeDegit", 0)->Value().integer(),
               minutes = control<controls::K_Degit>(f, "TimeDegit", 1)->Value().integer();
    QVERIFY(hours == before.hour() || hours == after.hour());
    QVERIFY(minutes == before.minute() || minutes == after.minute());
    QTimer *timer = control<QTimer>(f, "Timer1");
    f.startClock();
    QVERIFY(timer->isActive());
    // Started again while it runs, the clock keeps its beat (a long beat
    // here, so that no tick falls between the two looks).
    timer->setInterval(60000);
    // Waits until more than 100 ms of the long beat have passed. A restart would put the remaining
    // time back to about 60000, and the same check after the second startClock would fail.
    QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() < 59900, 10000);
    f.startClock();
    QVERIFY(timer->remainingTime() < 59900);
    f.stopClock();
    QVERIFY(!control<QTimer>(f, "Timer1")->isActive());
    // Stopping also empties the display, so no old time stays on it.
    QCOMPARE(control<controls::K_Degit>(f, "TimeDegit", 0)->Value(), controls::Value(QString()));
}

QTEST_MAIN(TstForm1)
#include "tst_form1.moc"
