#include "host/fonts.h"
#include "host/wincolor.h"
#include "settings/frmoption.h"
#include "settings/optionexchange.h"
#include "settings/optiontexts.h"
#include "support/choosers.h"
#include "support/control.h"
#include "support/messagebox.h"
#include "support/segmentreader.h"
#include "support/shell.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <memory>

using support::control;

using namespace settings;

namespace {

struct Fixture
{
    // The three services come before the dialog because members are built in this order and
    // destroyed in reverse. The dialog holds on to them for its whole life.
    host::RecordingMessageBoxService boxes;
    host::ScriptedChooserService choosers;
    host::RecordingShellService shell;
    frmOption dialog{boxes, choosers, shell};

    Fixture()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    // Takes the full name with its index, as in "Command5(0)". An unknown name gives a null
    // pointer and a warning naming it. This member hides the support::control template inside the
    // struct, which is why click() spells that one out in full.
    QWidget *control(const QString &name) const
    {
        QWidget *w = dialog.findChild<QWidget *>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }

    // Clicks a control as the operator would: brings its page (and, on the
    // sound page, its frame) to the front first.
    void click(QWidget *w)
    {
        // Only the page that contains the control is turned to, and only if it is not already in
        // front, so a click adds no page change of its own. Pages come before sound frames because
        // the buttons that switch the sound frames sit on a page themselves.
        for (int i = 0; i < 6; ++i)
            if (support::control<QGroupBox>(dialog, "Frame1", i)->isAncestorOf(w)
                && !support::control<settings::WrapPushButton>(dialog, "Option1", i)->isChecked())
                QTest::mouseClick(support::control<settings::WrapPushButton>(dialog, "Option1", i), Qt::LeftButton);
        for (int i : {0, 1})
            if (support::control<QGroupBox>(dialog, "Frame2", i)->isAncestorOf(w)
                && !support::control<QPushButton>(dialog, "Option5", i)->isChecked())
                QTest::mouseClick(support::control<QPushButton>(dialog, "Option5", i), Qt::LeftButton);
        // Check boxes and radio buttons react on their indicator and caption, not on spare width
        // the layout gives them. A point 6 pixels from the left, at half height, lands on the
        // indicator, where the centre of a wide control could miss.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    // The name must exist, since the click reads the widget's height.
    void click(const QString &name) { click(control(name)); }
};

} // namespace

class TestFrmOption : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void firstStart();
    void initialColors_data();
    void initialColors();
    void pageButtons_data();
    void pageButtons();
    void pageKeptWhenHiddenAndShown();
    void sizeIndependentOfOptionsBeforeFirstShowing();
    void soundFrames();
    void enablingRules_data();
    void enablingRules();
    void disablingKeepsValues();
    void restoredOptionFlags_data();
    void restoredOptionFlags();
    void listsSitOverBlankRoom_data();
    void listsSitOverBlankRoom();
    void folderPicker_data();
    void folderPicker();
    void filePickers_data();
    void filePickers();
    void colorPicker_data();
    void colorPicker();
    void customColorsKeptByDialog();
    void previewTakesDigitColors();
    void datePicker();
    void shellButtons_data();
    void shellButtons();
    void okAppliesThenHides();
    void noCancel();
    void enterPressesOnlyAFocusedButton_data();
    void enterPressesOnlyAFocusedButton();
    void accessorsReadControls();
    void yellowBarBehindFirstLineOfPanelNote();
    void controlsDoNotOverlap_data();
    void controlsDoNotOverlap();
    void disabledCaptionsReadableAndDimmed();
};

void TestFrmOption::firstStart()
{
    // Taken before the dialog is built, so that a run across midnight still passes: the label may
    // show this date or the one current at the time of the comparison.
    const QDate before = QDate::currentDate();
    Fixture f;
    frmOption &d = f.dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("オプション"));
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(d.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

    QCOMPARE(control<QStackedWidget>(d, "Frame1Stack")->currentWidget(), control<QGroupBox>(d, "Frame1", 0));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(control<settings::WrapPushButton>(d, "Option1", i)->isChecked(), i == 0);

    QCOMPARE(control<QComboBox>(d, "Combo2")->count(), 12);
    QCOMPARE(control<QComboBox>(d, "Combo2")->currentIndex(), 0);
    QVERIFY(control<QComboBox>(d, "Combo2")->currentText().endsWith(QStringLiteral(" （既定の表示）")));
    QCOMPARE(control<QComboBox>(d, "Combo2")->itemText(11), QStringLiteral("(無地)、2,3... 24"));

    // Nothing chosen yet: -1 reaches the stop-name display.
    QCOMPARE(control<QComboBox>(d, "Combo3")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(d, "Combo5")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(d, "Combo6")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(d, "Combo3")->count(), 5);
    QCOMPARE(control<QComboBox>(d, "Combo5")->count(), 4);
    QCOMPARE(control<QComboBox>(d, "Combo6")->count(), 3);
    // With nothing chosen the accessor passes on the bare list index, a value outside the named
    // modes. Code that receives the mode has to cope with -1.
    QCOMPARE(d.tsugiwaMode(), controls::TsugiwaMode(-1));

    // Lists 0 to 3 choose one of 24 cells. List 4 chooses a data column and so has 150 entries, as
    // many as a fare record has columns.
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(control<QComboBox>(d, "Combo4", k)->currentText(), QStringLiteral("1"));
        QVERIFY(!control<QComboBox>(d, "Combo4", k)->isEnabled());
        QCOMPARE(control<QComboBox>(d, "Combo4", k)->count(), k == 4 ? 150 : 24);
        QVERIFY(!control<QCheckBox>(d, "Check3", k)->isChecked());
    }
    QCOMPARE(control<QComboBox>(d, "Combo1")->count(), 150);
    QCOMPARE(control<QComboBox>(d, "Combo1")->currentText(), QStringLiteral("1"));
    QCOMPARE(control<QComboBox>(d, "Combo1")->itemText(149), QStringLiteral("150"));

    // Selected options of every group.
    for (const char *on : {"Option3(0)", "Option3(7)", "Option3(3)", "Option3(4)", "Option6(1)", "Option2(0)",
                           "Option2(2)", "Option7(0)", "Option4(0)", "Option5(1)"})
        QVERIFY2(qobject_cast<QAbstractButton *>(f.control(QLatin1String(on)))->isChecked(), on);
    // These are the partners of the options above. Option3 holds four separate pairs, 0/1, 7/6,
    // 3/2 and 4/5, and Option2 holds two, 0/1 and 2/3. Indices alone do not tell which options
    // exclude each other.
    for (const char *off :
         {"Option3(1)", "Option3(6)", "Option3(2)", "Option3(5)", "Option6(0)", "Option2(1)", "Option2(3)",
          "Option7(1)", "Option4(1)", "Option4(2)", "Option5(0)", "Check2", "Check4", "Check5", "chkUseSeiriPrev"})
        QVERIFY2(!qobject_cast<QAbstractButton *>(f.control(QLatin1String(off)))->isChecked(), off);
    QVERIFY(control<QCheckBox>(d, "Check1")->isChecked());
    QVERIFY(control<QGroupBox>(d, "Frame3")->isEnabled());
    // isHidden() tells whether the frame itself was hidden. isVisible() would also be false for a
    // frame that is merely on a page behind, and would prove nothing here.
    for (int i = 0; i < 3; ++i)
        QVERIFY(control<QGroupBox>(d, "Frame6", i)->isHidden() && !control<QGroupBox>(d, "Frame6", i)->isEnabled());
    QVERIFY(control<QGroupBox>(d, "Frame10")->isHidden() && !control<QGroupBox>(d, "Frame10")->isEnabled());
    QVERIFY(control<QGroupBox>(d, "Frame7")->isHidden() && !control<QGroupBox>(d, "Frame7")->isEnabled());

    // The sound fields: every index but 2, all empty.
    QCOMPARE(support::indices(d, "txtSelectSound"), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(support::indices(d, "cmdSelectSound"), support::indices(d, "txtSelectSound"));
    QVERIFY(!d.findChild<QObject *>(QStringLiteral("txtSelectSound(2)")));
    QVERIFY(f.control(QStringLiteral("txtSelectSound(2)")) == nullptr);
    for (int i : support::indices(d, "txtSelectSound"))
        QVERIFY(control<QLineEdit>(d, "txtSelectSound", i)->text().isEmpty());

    const QString today = control<QLabel>(d, "Label10")->text();
    QVERIFY2(today == before.toString(QStringLiteral("yyyy/MM/dd"))
                 || today == QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")),
             qPrintable(today));
    QVERIFY(control<QLabel>(d, "Label10")->alignment() & Qt::AlignRight);
    QVERIFY(f.boxes.boxes().isEmpty());
}

// The colours are Windows colour values with red in the lowest byte: 0x00FFFF is yellow, and
// 0x72D2F8 is red 0xF8, green 0xD2, blue 0x72. The rows also feed the colour picker test, where
// they are the colours each chooser starts from.
void TestFrmOption::initialColors_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<quint32>("color");
    QTest::newRow("label OFF") << "Command5(0)" << quint32(0x008000);
    QTest::newRow("label ON1") << "Command5(1)" << quint32(0x00C000);
    QTest::newRow("label ON2") << "Command5(2)" << quint32(0x00C000);
    QTest::newRow("digit background") << "Command8(0)" << quint32(0x808080);
    QTest::newRow("digit unlit") << "Command8(1)" << quint32(0x969696);
    QTest::newRow("digit lit") << "Command8(2)" << quint32(0x72D2F8);
    QTest::newRow("stop-name background") << "Command9(0)" << quint32(0x808080);
    QTest::newRow("stop-name text") << "Command9(1)" << quint32(0x00FFFF);
    QTest::newRow("次は text") << "Command9(2)" << quint32(0x00FFFF);
}

void TestFrmOption::initialColors()
{
    QFETCH(QString, button);
    QFETCH(quint32, color);
    Fixture f;
    auto *b = qobject_cast<ColorButton *>(f.control(button));
    QVERIFY(b);
    QCOMPARE(b->color(), color);
    QVERIFY(b->text().isEmpty());
    QVERIFY(b->isFlat());
    // The colour is what the button shows.
    f.click(b); // brings the page to the front (the chooser is cancelled)
    // The pixel is read from the middle of the button, away from any border, and compared after
    // conversion, because grabbed pixels have red and blue the other way round from the stored
    // value.
    const QImage shot = b->grab().toImage();
    QCOMPARE(shot.pixelColor(b->width() / 2, b->height() / 2), host::fromWinColor(color));
}

// Caption and title are separate texts. The button's caption may carry full-width spaces that
// steer its line breaks, as on pages 0 and 5, while the frame's title does not.
void TestFrmOption::pageButtons_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("folders") << 0 << QStringLiteral("運賃データと　放送用データ")
                             << QStringLiteral("運賃データと放送用データ");
    QTest::newRow("panel") << 1 << QStringLiteral("パネルと整理券番号表示") << QStringLiteral("パネルと整理券番号表示");
    QTest::newRow("digits") << 2 << QStringLiteral("デジタル部品と情報用数字")
                            << QStringLiteral("デジタル部品と情報用数字");
    QTest::newRow("stop name") << 3 << QStringLiteral("停名の設定") << QStringLiteral("停名の設定");
    QTest::newRow("sound") << 4 << QStringLiteral("サウンド")
                           << QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）");
    QTest::newRow("preview") << 5 << QStringLiteral("　　整理券　　　プレビュー") << QStringLiteral("整理券プレビュー");
}

void TestFrmOption::pageButtons()
{
    QFETCH(int, page);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    Fixture f;
    frmOption &d = f.dialog;
    // Set before the page is turned, so that the checks at the end show that leaving a page
    // neither clears its fields nor drops them from the accessors.
    control<QLineEdit>(d, "Text2", 0)->setText(QStringLiteral("/data/運賃"));
    control<QCheckBox>(d, "Check3", 1)->setChecked(true);

    QTest::mouseClick(control<settings::WrapPushButton>(d, "Option1", page), Qt::LeftButton);
    QCOMPARE(control<QStackedWidget>(d, "Frame1Stack")->currentWidget(), control<QGroupBox>(d, "Frame1", page));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(control<settings::WrapPushButton>(d, "Option1", i)->isChecked(), i == page);
    QCOMPARE(control<settings::WrapPushButton>(d, "Option1", page)->text(), caption);
    QCOMPARE(control<QGroupBox>(d, "Frame1", page)->title(), title);
    // Both divisions are whole-number ones, so every page button is exactly 83 by 55 pixels,
    // however long its caption is.
    QCOMPARE(control<settings::WrapPushButton>(d, "Option1", page)->size(), QSize(1250 / 15, 833 / 15));
    // Values on the pages behind stay in force.
    QCOMPARE(d.fareDataFolder(), QStringLiteral("/data/運賃"));
    QVERIFY(d.informationDigitChoices().seiriNumOn);
}

// Hiding and showing again must not fall back to the first page. "OK" only hides the dialog, so
// the same object comes back with the page the operator left.
void TestFrmOption::pageKeptWhenHiddenAndShown()
{
    Fixture f;
    QTest::mouseClick(control<settings::WrapPushButton>(f.dialog, "Option1", 3), Qt::LeftButton);
    f.dialog.hide();
    f.dialog.show();
    QCOMPARE(control<QStackedWidget>(f.dialog, "Frame1Stack")->currentWidget(),
             control<QGroupBox>(f.dialog, "Frame1", 3));
    QVERIFY(control<settings::WrapPushButton>(f.dialog, "Option1", 3)->isChecked());
}

void TestFrmOption::sizeIndependentOfOptionsBeforeFirstShowing()
{
    // The dialog is sized on its first showing; frames that options switched
    // on while it was hidden (as restored settings do) must not widen it.
    host::RecordingMessageBoxService boxes;
    host::ScriptedChooserService choosers;
    host::RecordingShellService shell;
    frmOption plain(boxes, choosers, shell), unfolded(boxes, choosers, shell);
    // Both switches are set before show(). The dialog must fix its size without the frames they
    // reveal; otherwise its width would depend on which settings were restored.
    control<QRadioButton>(unfolded, "Option3", 1)->setChecked(true);
    control<QCheckBox>(unfolded, "chkUseSeiriPrev")->setChecked(true);
    plain.show();
    unfolded.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unfolded));
    QCOMPARE(unfolded.size(), plain.size());
    // Confirms that the frames really are unfolded. If the switches had done nothing, equal sizes
    // would say nothing about the rule.
    QVERIFY(!control<QGroupBox>(unfolded, "Frame6", 0)->isHidden()
            && !control<QGroupBox>(unfolded, "Frame10")->isHidden());
    QVERIFY(plain.width() >= 9570 / 15);
}

void TestFrmOption::soundFrames()
{
    Fixture f;
    frmOption &d = f.dialog;
    // The sound page has a stack of its own inside the page stack. It starts on frame 1, so the
    // first click below goes to frame 0 and is a real change.
    QTest::mouseClick(control<settings::WrapPushButton>(d, "Option1", 4), Qt::LeftButton);
    QCOMPARE(control<QStackedWidget>(d, "Frame2Stack")->currentWidget(), control<QGroupBox>(d, "Frame2", 1));
    QTest::mouseClick(control<QPushButton>(d, "Option5", 0), Qt::LeftButton);
    QCOMPARE(control<QStackedWidget>(d, "Frame2Stack")->currentWidget(), control<QGroupBox>(d, "Frame2", 0));
    QVERIFY(!control<QPushButton>(d, "Option5", 1)->isChecked());
    QTest::mouseClick(control<QPushButton>(d, "Option5", 1), Qt::LeftButton);
    QCOMPARE(control<QStackedWidget>(d, "Frame2Stack")->currentWidget(), control<QGroupBox>(d, "Frame2", 1));
    QVERIFY(!control<QPushButton>(d, "Option5", 0)->isChecked());
    QCOMPARE(control<QGroupBox>(d, "Frame2", 0)->title(),
             QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"));
}

// The names in `clicks` are worked through in order, and a check box listed twice ends as it
// began. Each row lists only the controls its rule concerns; an empty list checks nothing. "Shown"
// and "hidden" stand apart from "enabled" and "disabled" because some frames change in both
// respects and other controls only grey out.
void TestFrmOption::enablingRules_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    // Check1 governs this frame and, with it, the five controls named after it. They are greyed
    // out but stay in sight, unlike the two lists of frames below, which are also hidden.
    const QStringList frame3 = {"Frame3", "Command5(0)", "Command5(1)", "Command5(2)", "Combo2", "Check2"};
    const QStringList frames6 = {"Frame6(0)", "Frame6(1)", "Frame6(2)"};
    const QStringList preview = {"Frame10", "Frame7"};
    QTest::newRow("Check1 off") << QStringList{"Check1"} << QStringList{} << frame3 << QStringList{} << QStringList{};
    QTest::newRow("Check1 on again") << QStringList{"Check1", "Check1"} << frame3 << QStringList{} << QStringList{}
                                     << QStringList{};
    QTest::newRow("個別に設定する") << QStringList{"Option3(1)"} << frames6 << QStringList{} << frames6
                                    << QStringList{};
    // Options 6 and 5 belong to other pairs than 0 and 1, so choosing them must not deselect
    // option 1 and fold the frames away again.
    QTest::newRow("a frame's own choice keeps them") << QStringList{"Option3(1)", "Option3(6)", "Option3(5)"} << frames6
                                                     << QStringList{} << frames6 << QStringList{};
    QTest::newRow("自動で割り当てる again")
        << QStringList{"Option3(1)", "Option3(0)"} << QStringList{} << frames6 << QStringList{} << frames6;
    // The first check box switches two things: its cell list and Check3(4), which chooses whether
    // its count starts at zero. The other lists stay off, since each has a switch of its own.
    QTest::newRow("Check3(0) on") << QStringList{"Check3(0)"} << QStringList{"Combo4(0)", "Check3(4)"}
                                  << QStringList{"Combo4(1)", "Combo4(2)", "Combo4(3)", "Combo4(4)"} << QStringList{}
                                  << QStringList{};
    QTest::newRow("Check3(0) off") << QStringList{"Check3(0)", "Check3(0)"} << QStringList{}
                                   << QStringList{"Combo4(0)", "Check3(4)"} << QStringList{} << QStringList{};
    QTest::newRow("Check3(1)") << QStringList{"Check3(1)"} << QStringList{"Combo4(1)"}
                               << QStringList{"Combo4(0)", "Check3(4)", "Combo4(2)", "Combo4(3)", "Combo4(4)"}
                               << QStringList{} << QStringList{};
    QTest::newRow("Check3(2)") << QStringList{"Check3(2)"} << QStringList{"Combo4(2)"}
                               << QStringList{"Combo4(0)", "Combo4(1)", "Combo4(3)", "Combo4(4)"} << QStringList{}
                               << QStringList{};
    // This caption holds two lists, the data column and the cell it goes to, and one check box
    // switches both.
    QTest::newRow("Check3(3)") << QStringList{"Check3(3)"} << QStringList{"Combo4(3)", "Combo4(4)"}
                               << QStringList{"Combo4(0)", "Combo4(1)", "Combo4(2)"} << QStringList{} << QStringList{};
    QTest::newRow("Check3(4) changes nothing")
        << QStringList{"Check3(0)", "Check3(4)", "Check3(4)"} << QStringList{"Combo4(0)", "Check3(4)"}
        << QStringList{"Combo4(1)", "Combo4(2)", "Combo4(3)", "Combo4(4)"} << QStringList{} << QStringList{};
    QTest::newRow("preview on") << QStringList{"chkUseSeiriPrev"} << preview << QStringList{} << preview
                                << QStringList{};
    QTest::newRow("preview off") << QStringList{"chkUseSeiriPrev", "chkUseSeiriPrev"} << QStringList{} << preview
                                 << QStringList{} << preview;
}

// Each row runs twice: clicked by the operator, and assigned in code as the
// settings file restores values; both must follow the same rules.
void TestFrmOption::enablingRules()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    for (const bool byUser : {true, false}) {
        // A new dialog for each pass. The clicks change its state, so sharing one would start the
        // second pass from the end of the first.
        Fixture f;
        for (const QString &name : clicks) {
            auto *button = qobject_cast<QAbstractButton *>(f.control(name));
            QVERIFY(button);
            // When assigning, a radio button is set to true, since a click could not clear it
            // either. A check box is inverted. That makes one list of names mean the same in both
            // passes.
            if (byUser)
                f.click(button);
            else
                button->setChecked(qobject_cast<QRadioButton *>(button) ? true : !button->isChecked());
        }
        const char *how = byUser ? "clicked" : "assigned";
        for (const QString &name : enabled)
            QVERIFY2(f.control(name)->isEnabled(), qPrintable(name + " enabled, " + how));
        for (const QString &name : disabled)
            QVERIFY2(!f.control(name)->isEnabled(), qPrintable(name + " disabled, " + how));
        // Asks for isHidden() because the assigned pass never turns to the page. Every control
        // there counts as not visible while its page is behind, whatever the rule did to it.
        for (const QString &name : shown)
            QVERIFY2(!f.control(name)->isHidden(), qPrintable(name + " shown, " + how));
        for (const QString &name : hidden)
            QVERIFY2(f.control(name)->isHidden(), qPrintable(name + " hidden, " + how));
    }
}

// Switches are only switches: turning one off greys or hides what depends on it, but the values
// below must survive so that they are back when it is turned on again. The test fills in values,
// turns four switches off by clicks and reads the values through the accessors.
void TestFrmOption::disablingKeepsValues()
{
    Fixture f;
    frmOption &d = f.dialog;
    control<QComboBox>(d, "Combo2")->setCurrentIndex(5);
    control<QCheckBox>(d, "Check2")->setChecked(true);
    control<settings::ColorButton>(d, "Command5", 1)->setColor(0x0000FF);
    control<QRadioButton>(d, "Option3", 1)->setChecked(true);
    control<QRadioButton>(d, "Option3", 2)->setChecked(true);
    control<QLineEdit>(d, "txtSelectPanel", 1)->setText(QStringLiteral("/panels/on1.bmp"));
    // The switch comes first because Check3(4) is disabled until Check3(0) is on.
    control<QCheckBox>(d, "Check3", 0)->setChecked(true);
    control<QCheckBox>(d, "Check3", 4)->setChecked(true);
    control<QComboBox>(d, "Combo4", 0)->setCurrentIndex(7);
    control<QCheckBox>(d, "chkUseSeiriPrev")->setChecked(true);
    control<QRadioButton>(d, "Option4", 2)->setChecked(true);
    control<QLineEdit>(d, "txtSeiriPlgDir")->setText(QStringLiteral("/plugins/a.4SP"));

    // Check1 starts checked, so this click turns it off. The next three undo switches set above:
    // the individual panels, the row number and the ticket preview.
    f.click(control<QCheckBox>(d, "Check1"));
    f.click(control<QRadioButton>(d, "Option3", 0));
    f.click(control<QCheckBox>(d, "Check3", 0));
    f.click(control<QCheckBox>(d, "chkUseSeiriPrev"));
    QVERIFY(!control<QGroupBox>(d, "Frame3")->isEnabled());
    QVERIFY(control<QGroupBox>(d, "Frame6", 1)->isHidden());
    QVERIFY(!control<QCheckBox>(d, "Check3", 4)->isEnabled());
    QVERIFY(control<QGroupBox>(d, "Frame7")->isHidden());

    QVERIFY(!d.showSeiriLabels());
    QCOMPARE(d.seiriNumMode(), 5);
    QVERIFY(d.seiriZeroPad());
    QCOMPARE(d.seiriLabelColor(1), host::fromWinColor(0x0000FF));
    QVERIFY(!d.individualPanels());
    // The choice inside the hidden frame is kept although individualPanels() now says no. A caller
    // therefore has to ask both, not the frame's option alone.
    QVERIFY(control<QRadioButton>(d, "Option3", 2)->isChecked());
    QCOMPARE(d.userPanelPath(1), QStringLiteral("/panels/on1.bmp"));
    const InformationDigits digits = d.informationDigitChoices();
    // Accessors report the switch and its details separately: the row number is off, yet its start
    // from zero and its cell are still returned. List index 7 is cell 8, since cells count from 1.
    QVERIFY(!digits.rowNumberOn);
    QVERIFY(digits.rowNumberFromZero);
    QCOMPARE(digits.rowNumberCell, 8);
    QVERIFY(!d.useSeiriPreview());
    QCOMPARE(d.ticketDate(), TicketDateChoice::Fixed);
    QCOMPARE(d.seiriPluginPath(), QStringLiteral("/plugins/a.4SP"));
}

// The order in `stored` matters, because a group may pass through a state with nothing selected.
// In the second row option 0 is cleared first and option 1 selected after it, and the result must
// be the same as a plain selection.
void TestFrmOption::restoredOptionFlags_data()
{
    QTest::addColumn<QStringList>("stored"); // "name=flag" in the order they are restored
    QTest::addColumn<QStringList>("clicks"); // the operator's clicks afterwards
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("unselected");
    QTest::addColumn<QStringList>("shown");

    const QStringList frames6 = {"Frame6(0)", "Frame6(1)", "Frame6(2)"};
    // With neither option of the pair selected the frames are shown. Their visibility follows
    // option 0 being off, not option 1 being on, and a settings file of zeros reaches exactly this
    // state.
    QTest::newRow("panels: none selected shows the frames")
        << QStringList{"Option3(0)=0", "Option3(1)=0"} << QStringList{} << QStringList{}
        << QStringList{"Option3(0)", "Option3(1)"} << frames6;
    QTest::newRow("panels: the second selected") << QStringList{"Option3(0)=0", "Option3(1)=1"} << QStringList{}
                                                 << QStringList{"Option3(1)"} << QStringList{"Option3(0)"} << frames6;
    // Clearing the pair 7/6 inside a frame must leave the outer pair alone: option 0 stays
    // selected.
    QTest::newRow("panel picture: none in a frame")
        << QStringList{"Option3(7)=0", "Option3(6)=0"} << QStringList{} << QStringList{"Option3(0)"}
        << QStringList{"Option3(7)", "Option3(6)"} << QStringList{};
    QTest::newRow("step play: none (a group by its frame)")
        << QStringList{"Option6(0)=0", "Option6(1)=0"} << QStringList{} << QStringList{}
        << QStringList{"Option6(0)", "Option6(1)"} << QStringList{};
    QTest::newRow("ticket date: none") << QStringList{"Option4(0)=0", "Option4(1)=0", "Option4(2)=0"} << QStringList{}
                                       << QStringList{} << QStringList{"Option4(0)", "Option4(1)", "Option4(2)"}
                                       << QStringList{};
    // Only the option to be selected is stored here, without a zero for its partner. The group
    // itself has to clear the one that was on at the start.
    QTest::newRow("selecting still unselects the other")
        << QStringList{"Option2(1)=1", "Option7(1)=1"} << QStringList{} << QStringList{"Option2(1)", "Option7(1)"}
        << QStringList{"Option2(0)", "Option7(0)"} << QStringList{};
    // Clearing every option must not switch off the exclusive behaviour for good. After the clicks
    // 3 then 2, only 2 is selected; after 0 then 1, only 1.
    QTest::newRow("clicks after none stay one of a group")
        << QStringList{"Option2(2)=0", "Option2(3)=0", "Option6(1)=0", "Option6(0)=0"}
        << QStringList{"Option2(3)", "Option2(2)", "Option6(0)", "Option6(1)"}
        << QStringList{"Option2(2)", "Option6(1)"} << QStringList{"Option2(3)", "Option6(0)"} << QStringList{};
}

// A settings file of zeros (an empty or short file) leaves option groups
// with none selected; restoring that must work and keep the rules.
void TestFrmOption::restoredOptionFlags()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, unselected);
    QFETCH(QStringList, shown);
    Fixture f;
    for (const QString &assignment : stored) {
        const QStringList parts = assignment.split(QLatin1Char('='));
        auto *option = qobject_cast<QAbstractButton *>(f.control(parts[0]));
        QVERIFY(option);
        // Goes through setOptionChecked() because Qt ignores setChecked(false) on the selected
        // button of an exclusive group, so a plain call could never leave a group empty. Any flag
        // other than "0" counts as selected.
        setOptionChecked(option, parts[1] != QLatin1String("0"));
    }
    for (const QString &name : clicks)
        f.click(name);
    for (const QString &name : selected)
        QVERIFY2(qobject_cast<QAbstractButton *>(f.control(name))->isChecked(), qPrintable(name));
    for (const QString &name : unselected)
        QVERIFY2(!qobject_cast<QAbstractButton *>(f.control(name))->isChecked(), qPrintable(name));
    // Both conditions are needed: these frames are hidden and disabled together, and showing one
    // without enabling it would leave the operator with a dead frame.
    for (const QString &name : shown)
        QVERIFY2(!f.control(name)->isHidden() && f.control(name)->isEnabled(), qPrintable(name));
}

// `textBefore` and `textAfter` are the words on either side of the gap that the list has to fill.
// The last two rows share one caption with two gaps, so each names the words around its own.
void TestFrmOption::listsSitOverBlankRoom_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("row number cell") << "Check3(0)"
                                     << "Combo4(0)"
                                     << "を、"
                                     << "コマ目";
    QTest::newRow("ticket number cell") << "Check3(1)"
                                        << "Combo4(1)"
                                        << "を、"
                                        << "コマ目";
    QTest::newRow("route cell") << "Check3(2)"
                                << "Combo4(2)"
                                << "を、"
                                << "コマ目";
    QTest::newRow("data column") << "Check3(3)"
                                 << "Combo4(4)"
                                 << "データの"
                                 << "列目";
    QTest::newRow("data column cell") << "Check3(3)"
                                      << "Combo4(3)"
                                      << "値を、"
                                      << "コマ目";
}

// A list laid over a caption must cover only its blank room, never words.
void TestFrmOption::listsSitOverBlankRoom()
{
    QFETCH(QString, caption);
    QFETCH(QString, list);
    QFETCH(QString, textBefore);
    QFETCH(QString, textAfter);
    Fixture f;
    // Turns to the page first: widgets on a page that has not been laid out do not have their
    // final positions yet.
    f.click(control<settings::WrapPushButton>(f.dialog, "Option1", 2));
    auto *box = qobject_cast<QCheckBox *>(f.control(caption));
    QWidget *combo = f.control(list);
    const QString text = box->text();
    const qsizetype beforeEnd = text.indexOf(textBefore) + textBefore.size();
    // The search starts behind the first words, so the same text earlier in the caption is not
    // taken for the end of the gap.
    const qsizetype afterStart = text.indexOf(textAfter, beforeEnd);
    QVERIFY(beforeEnd > 0 && afterStart > beforeEnd);

    // Asks the style where the caption starts, to the right of the indicator. Caption widths
    // measured with the font are counted from there, not from the widget's left edge.
    QStyleOptionButton opt;
    opt.initFrom(box);
    const int textLeft = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).left();
    const QFontMetrics fm = box->fontMetrics();
    QCOMPARE(combo->parentWidget(), box->parentWidget()); // laid over the caption
    // Moves the list's rectangle into the check box's own coordinates. Subtracting the position is
    // enough only because both have the same parent, which the line before has checked.
    const QRect r = combo->geometry().translated(-box->pos());
    QVERIFY2(r.left() >= textLeft + fm.horizontalAdvance(text.left(beforeEnd)),
             qPrintable(QStringLiteral("%1 starts at %2").arg(list).arg(r.left())));
    QVERIFY2(r.right() < textLeft + fm.horizontalAdvance(text.left(afterStart)),
             qPrintable(QStringLiteral("%1 ends at %2").arg(list).arg(r.right())));
    // The list may be up to 4 pixels narrower than its smallest comfortable width. A tighter gap
    // would pass the two checks above and still cut the number off.
    QVERIFY(r.width() >= combo->minimumSizeHint().width() - 4);
    QVERIFY(combo->isVisible());
}

void TestFrmOption::folderPicker_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("fare data") << 0;
    QTest::newRow("announcements") << 1;
}

// The script answers the first click with a folder and the second with an empty path, which stands
// for a cancelled chooser. A cancelled chooser must leave the field as it was, not empty it.
void TestFrmOption::folderPicker()
{
    QFETCH(int, index);
    Fixture f;
    frmOption &d = f.dialog;
    f.choosers.scriptFolders({QStringLiteral("/data/系統"), QString()});
    f.click(control<QPushButton>(d, "Command3", index));
    QCOMPARE(f.choosers.last().chooser, QStringLiteral("Qv3FolderDlg"));
    QCOMPARE(f.choosers.last().title, QStringLiteral("フォルダーを選択してください"));
    QCOMPARE(f.choosers.last().owner, &d);
    QCOMPARE(control<QLineEdit>(d, "Text2", index)->text(), QStringLiteral("/data/系統"));
    // The two buttons share their code by index, so the other field is checked as well: 1 - 0 is
    // 1, and 1 - 1 is 0.
    QVERIFY(control<QLineEdit>(d, "Text2", 1 - index)->text().isEmpty());
    f.click(control<QPushButton>(d, "Command3", index)); // cancelled
    // Two recorded calls show that the second chooser did open. Otherwise an unchanged field could
    // simply mean that the click was lost.
    QCOMPARE(f.choosers.calls().size(), 2);
    QCOMPARE(control<QLineEdit>(d, "Text2", index)->text(), QStringLiteral("/data/系統"));
    QCOMPARE(index == 0 ? d.fareDataFolder() : d.announcementFolder(), QStringLiteral("/data/系統"));
}

void TestFrmOption::filePickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("sound");
    // Index 2 is left out because there is no such sound field or button.
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        QTest::addRow("sound %d", i) << QStringLiteral("cmdSelectSound(%1)").arg(i)
                                     << QStringLiteral("txtSelectSound(%1)").arg(i) << QStringLiteral("サウンドの選択")
                                     << true;
    for (int i : {0, 1, 2})
        QTest::addRow("panel %d", i) << QStringLiteral("Command6(%1)").arg(i)
                                     << QStringLiteral("txtSelectPanel(%1)").arg(i)
                                     << QStringLiteral("パネル画像の選択") << false;
}

void TestFrmOption::filePickers()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(bool, sound);
    Fixture f;
    frmOption &d = f.dialog;
    // The panel buttons lie in frames that stay hidden until individual panels are chosen, and a
    // click needs its button on show.
    if (!sound)
        control<QRadioButton>(d, "Option3", 1)->setChecked(true); // the picture frames show
    f.choosers.scriptFiles({QStringLiteral("/音/チャイム.wav"), QString()});
    f.click(button);
    // Held as a copy, so these details still describe the first call after the second click
    // further down has been recorded.
    const host::ScriptedChooserService::Call call = f.choosers.last();
    QCOMPARE(call.chooser, QStringLiteral("Qv3FileDlg"));
    QCOMPARE(call.owner, &d);
    QCOMPARE(call.flags, 0);
    QCOMPARE(call.filter, sound ? soundFilter() : panelPictureFilter());
    QVERIFY(call.defaultName.isEmpty());
    QCOMPARE(call.title, title);
    auto *edit = qobject_cast<QLineEdit *>(f.control(field));
    QCOMPARE(edit->text(), QStringLiteral("/音/チャイム.wav"));

    f.click(button); // cancelled: the field keeps its path
    QCOMPARE(f.choosers.calls().size(), 2);
    QCOMPARE(edit->text(), QStringLiteral("/音/チャイム.wav"));
    // No other field took the path.
    for (QLineEdit *other : d.findChildren<QLineEdit *>())
        if (other != edit)
            QVERIFY2(other->text().isEmpty(), qPrintable(other->objectName()));
}

// Uses the initial colours again: the chooser has to open on the colour the button shows, so the
// same button and colour pairs are the expected start values.
void TestFrmOption::colorPicker_data()
{
    initialColors_data();
}

void TestFrmOption::colorPicker()
{
    QFETCH(QString, button);
    QFETCH(quint32, color);
    Fixture f;
    auto *b = qobject_cast<ColorButton *>(f.control(button));
    // The second answer has no value and stands for a cancelled chooser. The second click
    // therefore checks two things: the chooser starts from the colour picked before, and
    // cancelling keeps that colour.
    f.choosers.scriptColors({0x123456, std::nullopt});
    f.click(b);
    QCOMPARE(f.choosers.last().chooser, QStringLiteral("Qv3ChooseColor"));
    QCOMPARE(f.choosers.last().startColor, color);
    QCOMPARE(f.choosers.last().owner, &f.dialog);
    QCOMPARE(b->color(), quint32(0x123456));
    f.click(b);
    QCOMPARE(f.choosers.last().startColor, quint32(0x123456));
    QCOMPARE(b->color(), quint32(0x123456));
}

void TestFrmOption::customColorsKeptByDialog()
{
    Fixture f;
    f.choosers.scriptColors({0x010203});
    // Makes the chooser write to one custom colour slot while it is open. The write must land in
    // the dialog's own list, so that the slot is still filled when any colour button opens the
    // chooser again, and the other slots stay zero.
    f.choosers.scriptCustomColorWrite(16, 0xABCDEF);
    f.click(control<settings::ColorButton>(f.dialog, "Command9", 1));
    QCOMPARE(f.dialog.customColors()[16], quint32(0xABCDEF));
    QCOMPARE(f.dialog.customColors()[0], quint32(0));
}

// What the preview shows: each position read from its pixels with the lit
// and unlit colours given ("·" for a position showing only its unlit "8").
static QString previewShows(controls::K_Degit *preview, quint32 lit, quint32 unlit)
{
    const segments::Layout layout{0, 13, 2, 16, preview->Keta()};
    return segments::read(preview->grab().toImage(), layout, host::fromWinColor(lit), host::fromWinColor(unlit));
}

void TestFrmOption::previewTakesDigitColors()
{
    Fixture f;
    frmOption &d = f.dialog;
    controls::K_Degit *preview = control<controls::K_Degit>(d, "K_Degit1");
    QCOMPARE(preview->DegitSize(), qint16(0));
    QVERIFY(!preview->UserSet());
    // The lit and unlit colours passed are the starting colours of Command8(2) and Command8(1).
    // The preview can be read only with the colours it is really drawn in, so a match confirms
    // both of them.
    QCOMPARE(previewShows(preview, 0x72D2F8, 0x969696), QStringLiteral("·123"));

    f.choosers.scriptColors({0x0000FF});
    f.click(control<settings::ColorButton>(d, "Command8", 1));
    QCOMPARE(previewShows(preview, 0x72D2F8, 0x0000FF), QStringLiteral("·123"));
    // The bottom right corner lies outside the digits and shows the background, which has to keep
    // its starting colour when only the unlit colour is picked.
    QCOMPARE(preview->grab().toImage().pixelColor(preview->width() - 1, preview->height() - 1),
             host::fromWinColor(0x808080));

    // A cancelled digit colour still refreshes the preview from all three.
    control<settings::ColorButton>(d, "Command8", 0)->setColor(0x00FF00);
    // Setting a button's colour in code does not redraw the preview. That lets the next click,
    // cancelled because no answer is scripted any more, show that the refresh comes from the click
    // and covers background, unlit and lit colour together.
    control<settings::ColorButton>(d, "Command8", 2)->setColor(0xFFFFFF);
    f.click(control<settings::ColorButton>(d, "Command8", 1));
    QCOMPARE(control<settings::ColorButton>(d, "Command8", 1)->color(), quint32(0x0000FF));
    QCOMPARE(previewShows(preview, 0xFFFFFF, 0x0000FF), QStringLiteral("·123"));
    QCOMPARE(preview->BackColor(), host::fromWinColor(0x00FF00));

    // Other colour buttons leave the preview alone.
    control<settings::ColorButton>(d, "Command8", 1)->setColor(0x00FFFF);
    // Command8(1) now differs from what the preview was last given. If this unrelated button
    // refreshed the preview too, the unlit colour would change to 0x00FFFF instead of staying
    // 0x0000FF.
    f.click(control<settings::ColorButton>(d, "Command9", 0));
    QCOMPARE(preview->BaseForeColor(), host::fromWinColor(0x0000FF));
}

void TestFrmOption::datePicker()
{
    Fixture f;
    frmOption &d = f.dialog;
    // The date button is reached only with the ticket preview switched on, since its frames start
    // hidden.
    control<QCheckBox>(d, "chkUseSeiriPrev")->setChecked(true);
    host::SystemTime march5;
    march5.wYear = 2009;
    march5.wMonth = 3;
    march5.wDay = 5;
    march5.wDayOfWeek = 4;
    f.choosers.scriptDates({march5, std::nullopt});
    f.click(control<QPushButton>(d, "Command7"));
    // The chooser receives a date with all fields zero, not the one on the label. Adding the eight
    // fields up checks them in a single comparison.
    const host::SystemTime entry = f.choosers.last().dateOnEntry;
    QCOMPARE(entry.wYear + entry.wMonth + entry.wDayOfWeek + entry.wDay + entry.wHour + entry.wMinute + entry.wSecond
                 + entry.wMilliseconds,
             0);
    // Month and day are padded to two digits, so March 5 reads 03/05. The cancelled second call
    // leaves this text alone, and fixedTicketDate() returns it as shown.
    QCOMPARE(control<QLabel>(d, "Label10")->text(), QStringLiteral("2009/03/05"));
    f.click(control<QPushButton>(d, "Command7")); // cancelled
    QCOMPARE(f.choosers.calls().size(), 2);
    QCOMPARE(d.fixedTicketDate(), QStringLiteral("2009/03/05"));
}

void TestFrmOption::shellButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("shellSucceeds");
    QTest::newRow("fare data folder") << 0 << true;
    QTest::newRow("announcement folder") << 1 << true;
    QTest::newRow("failure is silent") << 0 << false;
}

// Both folder fields are filled with different paths, so opening the wrong one cannot go
// unnoticed. In the row where the shell fails, the attempt is still recorded, no message box
// appears and the dialog stays open.
void TestFrmOption::shellButtons()
{
    QFETCH(int, index);
    QFETCH(bool, shellSucceeds);
    Fixture f;
    f.shell.setResult(shellSucceeds);
    control<QLineEdit>(f.dialog, "Text2", 0)->setText(QStringLiteral("/data/運賃"));
    control<QLineEdit>(f.dialog, "Text2", 1)->setText(QStringLiteral("/data/放送"));
    f.click(control<QPushButton>(f.dialog, "Command10", index));
    QCOMPARE(f.shell.paths(), QList<QString>{control<QLineEdit>(f.dialog, "Text2", index)->text()});
    QVERIFY(f.boxes.boxes().isEmpty());
    QVERIFY(f.dialog.isVisible());
}

void TestFrmOption::okAppliesThenHides()
{
    Fixture f;
    int applied = 0;
    bool visibleWhileApplying = false;
    // The step notes whether the dialog is still on show when it runs. "OK" has to apply first and
    // hide afterwards, so that the step works on a dialog that is still in use.
    f.dialog.setApplyStep([&] {
        ++applied;
        visibleWhileApplying = f.dialog.isVisible();
    });
    QCOMPARE(control<QPushButton>(f.dialog, "Command4")->text(), QStringLiteral("OK"));
    QTest::mouseClick(control<QPushButton>(f.dialog, "Command4"), Qt::LeftButton);
    QCOMPARE(applied, 1);
    QVERIFY(visibleWhileApplying);
    QVERIFY(!f.dialog.isVisible());

    // Shown modally, as the control panel shows it: "OK" ends the wait.
    QTimer::singleShot(0, control<QPushButton>(f.dialog, "Command4"),
                       [&] { QTest::mouseClick(control<QPushButton>(f.dialog, "Command4"), Qt::LeftButton); });
    // The dialog is also the timer's context object, so a timer still waiting when the fixture
    // goes away is dropped with it and cannot call into a destroyed dialog. The value 99 serves
    // only to mark this way out.
    QTimer::singleShot(5000, &f.dialog, [&] { f.dialog.done(99); }); // a stuck dialog fails, not hangs
    QVERIFY(f.dialog.exec() != 99);
    QCOMPARE(applied, 2);
    QVERIFY(!f.dialog.isVisible());
}

// "OK" is the only way out. Escape does nothing, and close() is refused and returns false, so the
// operator cannot leave with changes that were never applied.
void TestFrmOption::noCancel()
{
    Fixture f;
    QTest::keyClick(&f.dialog, Qt::Key_Escape);
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!f.dialog.close());
    QVERIFY(f.dialog.isVisible());
}

// `soundFrame` matters only for the two sound fields and the sound picker on page 4; the other
// rows pass the starting frame 1. `chooserCalls` is the number expected for one key press.
void TestFrmOption::enterPressesOnlyAFocusedButton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("soundFrame");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("chooserCalls");
    QTest::newRow("folder field") << 0 << 1 << "Text2(1)" << 0;
    QTest::newRow("check box") << 1 << 1 << "Check1" << 0;
    QTest::newRow("cell list") << 2 << 1 << "Combo4(0)" << 0;
    QTest::newRow("font list") << 3 << 1 << "Combo3" << 0;
    QTest::newRow("sound field") << 4 << 1 << "txtSelectSound(8)" << 0;
    QTest::newRow("announcement sound field") << 4 << 0 << "txtSelectSound(3)" << 0;
    QTest::newRow("date option") << 5 << 1 << "Option4(2)" << 0;
    QTest::newRow("focused picker button") << 4 << 1 << "cmdSelectSound(1)" << 1;
    QTest::newRow("focused colour button") << 3 << 1 << "Command9(2)" << 1;
}

// Enter never jumps to another page nor opens a chooser on its own; only
// a focused push button takes it as a click.
void TestFrmOption::enterPressesOnlyAFocusedButton()
{
    QFETCH(int, page);
    QFETCH(int, soundFrame);
    QFETCH(QString, focus);
    QFETCH(int, chooserCalls);
    Fixture f;
    frmOption &d = f.dialog;
    int applied = 0;
    d.setApplyStep([&] { ++applied; });
    // Combo4(0) is disabled until this box is checked, and a disabled widget cannot take the
    // focus. The preview switch below likewise brings out frames that start hidden.
    control<QCheckBox>(d, "Check3", 0)->setChecked(true);
    control<QCheckBox>(d, "chkUseSeiriPrev")->setChecked(true);
    control<settings::WrapPushButton>(d, "Option1", page)->setChecked(true);
    control<QPushButton>(d, "Option5", soundFrame)->setChecked(true);
    QWidget *w = f.control(focus);
    QVERIFY(w);
    w->setFocus();
    // The main Enter key and the keypad's are different keys in Qt, so both are tried. Page and
    // sound frame are compared after each press, because a button acting as the default would show
    // up there first.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(w, key);
        QVERIFY(d.isVisible());
        QCOMPARE(control<QStackedWidget>(d, "Frame1Stack")->currentWidget(), control<QGroupBox>(d, "Frame1", page));
        QCOMPARE(control<QStackedWidget>(d, "Frame2Stack")->currentWidget(),
                 control<QGroupBox>(d, "Frame2", soundFrame));
    }
    // Two keys were pressed, so a focused picker opens its chooser twice and every other control
    // none. "OK" must not react in any row, which the count of apply steps shows.
    QCOMPARE(int(f.choosers.calls().size()), 2 * chooserCalls);
    QCOMPARE(applied, 0);
}

void TestFrmOption::accessorsReadControls()
{
    Fixture f;
    frmOption &d = f.dialog;
    // Each field gets a text made from its own index, so an accessor that reads a neighbouring
    // field is caught.
    for (int i : support::indices(d, "txtSelectSound"))
        control<QLineEdit>(d, "txtSelectSound", i)->setText(QStringLiteral("s%1.wav").arg(i));
    for (int i : support::indices(d, "txtSelectSound"))
        QCOMPARE(d.soundFile(i), QStringLiteral("s%1.wav").arg(i));
    // An index without a field, in the gap at 2 or past the end at 11, gives an empty string.
    // Callers may ask for any number without checking first.
    QCOMPARE(d.soundFile(2), QString());
    QCOMPARE(d.soundFile(11), QString());

    // Option 0 means "sync" in both Option6 and Option7, but the step sound starts on option 1 and
    // the announcement sound on option 0. This is why the two accessors differ before anything is
    // changed.
    QVERIFY(d.stepSoundAlways() && !d.stepSoundSync());
    QVERIFY(d.preAnnounceSoundAlways() && d.preAnnounceSoundSync());
    QCOMPARE(d.stepSoundColumn(), 1);
    control<QRadioButton>(d, "Option2", 1)->setChecked(true);
    control<QRadioButton>(d, "Option6", 0)->setChecked(true);
    control<QRadioButton>(d, "Option2", 3)->setChecked(true);
    control<QRadioButton>(d, "Option7", 1)->setChecked(true);
    control<QComboBox>(d, "Combo1")->setCurrentIndex(149);
    QVERIFY(!d.stepSoundAlways() && d.stepSoundSync());
    QVERIFY(!d.preAnnounceSoundAlways() && !d.preAnnounceSoundSync());
    QCOMPARE(d.stepSoundColumn(), 150);

    control<QCheckBox>(d, "Check3", 3)->setChecked(true);
    control<QComboBox>(d, "Combo4", 4)->setCurrentIndex(9);
    control<QComboBox>(d, "Combo4", 3)->setCurrentIndex(2);
    // Accessors add 1 to the list index: 9 gives column 10, 2 gives cell 3. An empty choice, index
    // -1, therefore ends as cell 0 without a case of its own.
    control<QComboBox>(d, "Combo4", 2)->setCurrentIndex(-1);
    const InformationDigits digits = d.informationDigitChoices();
    QVERIFY(digits.columnOn);
    QCOMPARE(digits.column, 10);
    QCOMPARE(digits.columnCell, 3);
    QCOMPARE(digits.routeNoCell, 0); // no cell chosen: the hidden cell 0

    QCOMPARE(d.ticketDate(), TicketDateChoice::SystemEachPrint);
    control<QRadioButton>(d, "Option4", 1)->setChecked(true);
    QCOMPARE(d.ticketDate(), TicketDateChoice::SystemAtRouteSetting);

    // The user panel of each backlight state.
    control<QRadioButton>(d, "Option3", 1)->setChecked(true);
    control<QRadioButton>(d, "Option3", 2)->setChecked(true);
    QVERIFY(d.individualPanels());
    // Option3's indices do not follow the order of the backlight states: option 2 stands for the
    // user's panel in state 1 and option 5 for state 2. Each state is answered from its own pair,
    // so choosing one leaves the others as they were.
    QVERIFY(!d.userPanelChosen(0));
    QVERIFY(d.userPanelChosen(1));
    QVERIFY(!d.userPanelChosen(2));
    control<QRadioButton>(d, "Option3", 5)->setChecked(true);
    QVERIFY(d.userPanelChosen(2));

    control<QComboBox>(d, "Combo6")->setCurrentIndex(2);
    control<QComboBox>(d, "Combo5")->setCurrentIndex(1);
    control<QCheckBox>(d, "Check5")->setChecked(true);
    QCOMPARE(d.tsugiwaMode(), controls::TsugiwaMode::LargeHa);
    QCOMPARE(d.tsugiwaFontMode(), controls::TsugiwaFontMode::HaMincho);
    QVERIFY(d.tsugiwaBold() && !d.chimeiBold());
}

// The yellow (0x00FFFF) bar lies behind the first line of the panel note
// only; the text stays readable on it.
void TestFrmOption::yellowBarBehindFirstLineOfPanelNote()
{
    Fixture f;
    frmOption &d = f.dialog;
    f.click(control<settings::WrapPushButton>(d, "Option1", 1));
    QLabel *note = control<QLabel>(d, "Label5", 1);
    // Label12 is the bar itself, a label without text that only contributes its colour. It has to
    // share the note's parent so that one picture of the parent holds both.
    QVERIFY(note && control<QLabel>(d, "Label12")->text().isEmpty());
    QCOMPARE(control<QLabel>(d, "Label12")->parentWidget(), note->parentWidget());
    const QImage shot = note->parentWidget()->grab().toImage();
    const QColor yellow(0xFF, 0xFF, 0x00);
    const int line = note->fontMetrics().height();
    // The note must take at least two lines; with a single one there would be no unmarked line to
    // compare with.
    QVERIFY(note->height() >= 2 * line); // the note wraps
    // The share of one pixel row that is exactly yellow. Smoothed letter edges do not count, which
    // is why the checks ask for more than half and not for the whole row.
    auto yellowShare = [&](int y) {
        int n = 0;
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixelColor(x, y) == yellow;
        return double(n) / shot.width();
    };
    auto darkPixels = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y).lightness() < 80;
        return n;
    };
    // With a line height of 16, for example, the rows looked at are 1 and 14 below the top, both
    // inside the first line, and 24, the middle of the second, where no yellow may appear.
    const int top = note->geometry().top();
    QVERIFY(yellowShare(top + 1) > 0.5);
    QVERIFY(yellowShare(top + line - 2) > 0.5);
    QCOMPARE(yellowShare(top + line + line / 2), 0.0);
    QVERIFY(darkPixels(top, top + line) > 20); // the first line is drawn over the bar
}

// The sound page runs twice, because its two frames share one place and only the one in front is
// visible and can be checked.
void TestFrmOption::controlsDoNotOverlap_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("soundFrame");
    for (int page = 0; page < 6; ++page)
        QTest::addRow("page %d", page) << page << 1;
    QTest::newRow("page 4, announcement frame") << 4 << 0;
}

// Every control of a page, with the hidden frames shown, lies inside the
// dialog, gets the room its caption needs and covers no other control;
// only the lists laid over their captions' blank room and the note's bar
// share their place on purpose.
void TestFrmOption::controlsDoNotOverlap()
{
    QFETCH(int, page);
    QFETCH(int, soundFrame);
    Fixture f;
    frmOption &d = f.dialog;
    // Unfolds everything that options can reveal, so the page is checked at its fullest, where
    // controls are most likely to collide.
    control<QRadioButton>(d, "Option3", 1)->setChecked(true);
    control<QCheckBox>(d, "chkUseSeiriPrev")->setChecked(true);
    for (int i = 0; i < 5; ++i)
        control<QCheckBox>(d, "Check3", i)->setChecked(true);
    control<settings::WrapPushButton>(d, "Option1", page)->setChecked(true);
    control<QPushButton>(d, "Option5", soundFrame)->setChecked(true);
    // Lets the pending layout work finish; without it positions from before the frames were
    // revealed could be measured.
    QApplication::processEvents();

    auto isControl = [](const QWidget *w) {
        return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
            || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const controls::K_Degit *>(w);
    };
    QList<QWidget *> controls;
    for (QWidget *w : d.findChildren<QWidget *>()) {
        if (!isControl(w) || !w->isVisible() || w == control<QLabel>(d, "Label12"))
            continue;
        // Widgets inside another control, such as the parts a list builds for itself, always lie
        // within it. They are left out, or each would be reported as an overlap with its own
        // owner.
        bool inner = false;
        for (QWidget *p = w->parentWidget(); p && p != &d; p = p->parentWidget())
            inner = inner || isControl(p);
        if (!inner)
            controls.append(w);
    }
    // With an empty or nearly empty list the loops below would pass without checking anything, for
    // instance if the page had not come to the front.
    QVERIFY(controls.size() > 3);
    // Positions are converted to the dialog's coordinates, since controls from different frames
    // cannot be compared by their own.
    auto rectOf = [&](QWidget *w) { return QRect(w->mapTo(&d, QPoint()), w->size()); };
    // Exempts a list and its siblings only where their parent's class name contains
    // "BlankRoomRow". The test relies on that name, so renaming the class makes these rows fail as
    // overlaps. Whether such a list covers words is checked by the test of the blank rooms.
    auto laidOver = [](QWidget *a, QWidget *b) {
        return qobject_cast<QComboBox *>(a) && a->parentWidget() == b->parentWidget()
            && QString::fromLatin1(a->parentWidget()->metaObject()->className()).contains("BlankRoomRow");
    };
    for (QWidget *w : controls) {
        const QRect r = rectOf(w);
        QVERIFY2(d.rect().contains(r), qPrintable(w->objectName() + " outside the dialog"));
        // Captions that do not wrap get their whole width.
        int needed = 0;
        QString caption;
        // Push buttons need only their text and 6 pixels, less than their preferred width.
        // Captions that may wrap, and controls without a caption, keep a need of 0 and pass.
        if (auto *b = qobject_cast<QPushButton *>(w); b && !qobject_cast<WrapPushButton *>(w)) {
            caption = b->text();
            needed = caption.isEmpty() ? 0 : b->fontMetrics().horizontalAdvance(caption) + 6;
        } else if (auto *c = qobject_cast<QAbstractButton *>(w);
                   c && !qobject_cast<WrapRadioButton *>(w) && !qobject_cast<WrapPushButton *>(w)) {
            caption = c->text();
            needed = c->sizeHint().width();
        } else if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap()) {
            caption = l->text();
            needed = l->sizeHint().width();
        }
        QVERIFY2(w->width() >= needed,
                 qPrintable(QStringLiteral("%1 is squeezed: %2 < %3").arg(caption).arg(w->width()).arg(needed)));
    }
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i];
            QWidget *b = controls[j];
            if (laidOver(a, b) || laidOver(b, a))
                continue;
            // Many labels have no object name, so the message falls back on their text, and for
            // other widgets on the class name.
            const auto name = [](QWidget *w) {
                if (!w->objectName().isEmpty())
                    return w->objectName();
                if (auto *l = qobject_cast<QLabel *>(w))
                    return l->text();
                return QString::fromLatin1(w->metaObject()->className());
            };
            // Rectangles that merely touch do not intersect; at least one pixel has to be shared.
            QVERIFY2(!rectOf(a).intersects(rectOf(b)), qPrintable(name(a) + " overlaps " + name(b)));
        }
}

void TestFrmOption::disabledCaptionsReadableAndDimmed()
{
    Fixture f;
    f.click(QStringLiteral("Option1(2)"));
    QCheckBox *fromZero = control<QCheckBox>(f.dialog, "Check3", 4); // "0から数える", off until its row is on
    QVERIFY(!fromZero->isEnabled());
    // The darkest ink of the caption, the box left out.
    auto captionInk = [fromZero] {
        QStyleOptionButton opt;
        opt.initFrom(fromZero);
        const QRect text = fromZero->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, fromZero);
        const QImage img = fromZero->grab().toImage();
        int darkest = 255;
        // The bounds are included because QRect's bottom() and right() are the last pixels inside
        // the rectangle.
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                darkest = qMin(darkest, qGray(img.pixel(x, y)));
        return darkest;
    };
    const int dimmed = captionInk();
    // Enabled directly, past the rule that ties it to Check3(0), so that both measurements are
    // taken from the same caption in the same place and differ only in its state.
    fromZero->setEnabled(true);
    const int plain = captionInk();
    QVERIFY2(plain < 0x40, qPrintable(QString::number(plain)));
    // On the dialog's 0xC0 grey: plainly lighter than black, plainly darker than the face.
    QVERIFY2(dimmed >= 0x70 && dimmed <= 0x90, qPrintable(QString::number(dimmed)));
}

QTEST_MAIN(TestFrmOption)
#include "tst_frmoption.moc"
