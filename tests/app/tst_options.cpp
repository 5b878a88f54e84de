// The options dialog and the board together: what "OK" applies, and the
// settings the control panel reads at the moment it uses them.

#include "app/optionsadapter.h"
#include "controls/chimeictl.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "panel/setprop.h"
#include "settings/frmoption.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/ownerdoubles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using support::control;

namespace {

// Drives the real owner, dialog, panel and board through their widgets and reads the outcome back
// from the board's cells and labels, or from the recorded sounds. Each test builds its own Rig, so
// no edit carries over to the next. Edits reach the board in two ways: the first test goes through
// optionsOk and expects nothing to change before OK, while the other two set dialog widgets
// directly and expect the next route setting or step to pick them up.
struct Rig : OwnerRig
{
    Rig()
    {
        // The folder goes in after start(), so nothing start() does to the dialog can overwrite
        // it. Routes that a test writes to dir are then found by their number.
        owner.start();
        control<QLineEdit>(dialog, "Text2", 0)->setText(dir.path());
    }

    // "設定...", then "OK" in the dialog once it shows.
    void optionsOk(const std::function<void()> &edit = {})
    {
        support::optionsOk(owner, [this, edit] {
            // A failing QVERIFY here returns from this lambda only. The failure is recorded, but
            // edit is skipped and the calling test goes on.
            QVERIFY(dialog.isVisible());
            QVERIFY(!owner.board.isEnabled());
            if (edit)
                edit();
        });
    }
};

} // namespace

class TstOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void okAppliesToTheBoard();
    void informationDigitsReachTheirCells();
    void routeFolderAndTsugiwaFromTheDialog();
};

void TstOptions::okAppliesToTheBoard()
{
    Rig rig;
    // The lowest byte is red: 0x0000FF is expected back below as QColor(0xff, 0, 0).
    control<settings::ColorButton>(rig.dialog, "Command5", 1)->setColor(0x0000FF); // ON1 labels red
    QTest::mouseClick(control<QPushButton>(rig.owner.panel, "Option4", 1), Qt::LeftButton);
    // Taken after the Option4 click and before the dialog opens, so only the dialog's edit can
    // make a difference.
    const QColor litBefore = control<controls::K_DegitEm>(rig.owner.board, "Degit", 5)->DegitForeColor();

    rig.optionsOk([&rig, litBefore] {
        control<settings::ColorButton>(rig.dialog, "Command8", 2)->setColor(0x00FF00);
        control<QComboBox>(rig.dialog, "Combo2")->setCurrentIndex(3);
        // The board changes only at OK.
        QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 5)->DegitForeColor(), litBefore);
    });
    QVERIFY(!rig.dialog.isVisible());
    QVERIFY(rig.owner.board.isEnabled());
    QVERIFY(rig.owner.panel.isEnabled());
    QCOMPARE(control<QLabel>(rig.owner.board, "lblSeiriNum", 7)->palette().color(QPalette::WindowText),
             QColor(0xff, 0, 0));
    QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 5)->DegitForeColor(), QColor(0, 0xff, 0));
    QCOMPARE(control<QLabel>(rig.owner.board, "lblSeiriNum", 1)->text(), QStringLiteral("な し"));
    QCOMPARE(control<QLabel>(rig.owner.board, "lblSeiriNum", 2)->text(), QStringLiteral("２"));
}

void TstOptions::informationDigitsReachTheirCells()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(5));
    // For entries 0 to 3 of Combo4 the cell is the index plus one: index 0 is cell 1, index 23 is
    // cell 24. Entry 4 picks the data column by the same rule, 29 for column 30.
    control<QCheckBox>(rig.dialog, "Check3", 1)->setChecked(true); // 整理券 number in cell 1
    control<QComboBox>(rig.dialog, "Combo4", 1)->setCurrentIndex(0);
    control<QCheckBox>(rig.dialog, "Check3", 3)->setChecked(true); // data column 30 in cell 24
    control<QComboBox>(rig.dialog, "Combo4", 4)->setCurrentIndex(29);
    control<QComboBox>(rig.dialog, "Combo4", 3)->setCurrentIndex(23);
    control<QCheckBox>(rig.dialog, "Check3", 0)->setChecked(true); // the row number with no cell chosen
    // Index -1 plus one gives 0, and cell 0 is where the row number 2 is expected below.
    control<QComboBox>(rig.dialog, "Combo4", 0)->setCurrentIndex(-1);

    support::setRoute(rig.owner.panel, QStringLiteral("1"));
    QTest::mouseClick(control<QPushButton>(rig.owner.panel, "Command2", 1), Qt::LeftButton);
    QVERIFY(rig.boxes.boxes().isEmpty());
    QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 1)->Value(), controls::Value(2));
    QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 24)->Value(),
             controls::Value(1)); // the flag column
    QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 0)->Value(), controls::Value(2));
    // No combo above names cell 3, so it must keep its route value, 123.
    QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 3)->Value(), controls::Value(100 + 20 + 3));
}

void TstOptions::routeFolderAndTsugiwaFromTheDialog()
{
    Rig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(3));
    control<QComboBox>(rig.dialog, "Combo6")->setCurrentIndex(2);
    support::setRoute(rig.owner.panel, QStringLiteral("1"));
    QVERIFY(rig.boxes.boxes().isEmpty());
    // Combo6 index 2 is mode 2, with no offset. The route setting alone applies it, and the step
    // after it must leave it so.
    QCOMPARE(int(control<controls::ChimeiCtl_C2>(rig.owner.board, "ChimeiCtl")->TsugiwaMode()), 2);
    QTest::mouseClick(control<QPushButton>(rig.owner.panel, "Command2", 1), Qt::LeftButton);
    QCOMPARE(int(control<controls::ChimeiCtl_C2>(rig.owner.board, "ChimeiCtl")->TsugiwaMode()), 2);
    // last() needs a non-empty list, so this relies on the step having played something.
    QCOMPARE(rig.sound.played.last().channel, QStringLiteral("S2"));
    QCOMPARE(rig.sound.played.last().path, rig.dialog.soundFile(7));
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
