// The settings file through the real windows: the first-start file, every
// field out and back, refused values, failed saves and texts that code page
// 932 cannot hold.

#include "controls/chimeictl.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "host/wincolor.h"
#include "support/control.h"
#include "support/firststart.h"
#include "support/ownerdoubles.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using support::control;

using settings::SettingsImage;

namespace {

// One run of the simulator on a settings file, with the platform's doubles.
struct Run : OwnerDoubles
{
    // Incremented by the callback handed to services(), so a test can tell that the program asked
    // to end, and how many times; failedSaveKeepsThePreviousFile() expects exactly one.
    int ended = 0;
    // Destroyed before the doubles in the base class, which were built first: the owner can use
    // them for its whole life.
    app::Owner owner;

    // start() runs inside the constructor, so the settings file has been loaded, and any box about
    // it recorded, by the time a test has its Run. A test that needs a certain file on disk must
    // write it before constructing the Run.
    explicit Run(const QString &path) : owner(services(path, [this] { ++ended; })) { owner.start(); }
    QStringList boxTexts() const
    {
        QStringList out;
        // Kept in the order shown, so that a test can compare the whole list at once or skip the
        // first boxes with mid().
        for (const auto &b : boxes.boxes())
            out << b.text;
        return out;
    }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The text "(none)" stands for a file that cannot be opened, so that a missing file does not
    // compare equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper alone: the test is marked as failed, but its next line
    // still runs. The file is closed when f goes out of scope, so the bytes are in place when the
    // caller starts a Run on them.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Works in memory on bytes that a save has just written. A read that fails is not reported here,
// so it is no use for checking damaged input; refusedValues() loads such bytes through the windows
// instead.
SettingsImage decode(const QByteArray &bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    SettingsImage m;
    settings::readSettings(b, m);
    return m;
}

// The way back from decode(): together they let a test take a file the windows saved, change one
// field of the image and get a whole file that differs in nothing else.
QByteArray encode(const SettingsImage &m)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    settings::writeSettings(b, m);
    return b.data();
}

// Every field set away from its first-start value, as a user would.
void changeEverything(app::Owner &o)
{
    settings::frmOption &d = o.options;
    control<QLineEdit>(d, "Text2", 0)->setText(QStringLiteral("/運賃/データ"));
    control<QLineEdit>(d, "Text2", 1)->setText(QStringLiteral("/放送"));
    control<QCheckBox>(d, "Check1")->setChecked(false);
    control<QComboBox>(d, "Combo2")->setCurrentIndex(5);
    control<QCheckBox>(d, "Check2")->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        // Each index gets its own value, here 0x010101, 0x020202 and 0x030303, so that two fields
        // swapped on the way out or back would show.
        control<settings::ColorButton>(d, "Command5", i)->setColor(0x010101u * quint32(i + 1));
        control<QLineEdit>(d, "txtSelectPanel", i)->setText(QStringLiteral("/pictures/panel%1.png").arg(i));
        // everyFieldComesBack() looks for these on the board: 0x102030 as the cells' background
        // and 0x102032 as their digit colour. The Command9 colours 0x405060, 0x405061 and 0x405062
        // must come back as the strip's BackColor, ForeColor and TsugiwaColor.
        control<settings::ColorButton>(d, "Command8", i)->setColor(0x102030u + quint32(i));
        control<settings::ColorButton>(d, "Command9", i)->setColor(0x405060u + quint32(i));
    }
    for (int i : {1, 6, 2, 5})
        control<QRadioButton>(d, "Option3", i)->setChecked(true);
    for (int i = 0; i < 5; ++i)
        control<QCheckBox>(d, "Check3", i)->setChecked(true);
    // Entries 0 to 3 get the list indices 3, 4, 5 and 6, again all different; entry 4 is set apart
    // because its list is long enough for 77.
    for (int i = 0; i < 4; ++i)
        control<QComboBox>(d, "Combo4", i)->setCurrentIndex(3 + i);
    control<QComboBox>(d, "Combo4", 4)->setCurrentIndex(77);
    control<QComboBox>(d, "Combo3")->setCurrentIndex(2);
    control<QCheckBox>(d, "Check4")->setChecked(true);
    control<QComboBox>(d, "Combo6")->setCurrentIndex(1);
    control<QComboBox>(d, "Combo5")->setCurrentIndex(2);
    control<QCheckBox>(d, "Check5")->setChecked(true);
    // Asks the dialog which indices exist instead of assuming an unbroken run from 0. The index
    // goes into the path, so field 7 holds /sounds/7.wav.
    for (int i : support::indices(d, "txtSelectSound"))
        control<QLineEdit>(d, "txtSelectSound", i)->setText(QStringLiteral("/sounds/%1.wav").arg(i));
    for (QRadioButton *b : {control<QRadioButton>(d, "Option6", 0), control<QRadioButton>(d, "Option2", 1),
                            control<QRadioButton>(d, "Option7", 1), control<QRadioButton>(d, "Option2", 3),
                            control<QRadioButton>(d, "Option4", 1)})
        b->setChecked(true);
    control<QComboBox>(d, "Combo1")->setCurrentIndex(12);
    control<QCheckBox>(d, "chkUseSeiriPrev")->setChecked(true);
    control<QLineEdit>(d, "txtSeiriPlgDir")->setText(QStringLiteral("/plugins/full.4SP"));
    control<QLabel>(d, "Label10")->setText(QStringLiteral("2001/02/03"));
    o.options.customColors().fill(0x123456);

    // The values differ so that the two bars cannot be mixed up, and each must lie within its own
    // bar: 2500 is accepted here, while refusedValues_data() shows a speed of 2001 refused on the
    // first.
    control<panel::ReversedBar>(o.panel, "HScroll1", 0)->setBarValue(1234);
    control<panel::ReversedBar>(o.panel, "HScroll1", 1)->setBarValue(2500);
    // Brings the second entry frame to the back position; the test reads it again as backPanel 1
    // through GetCtrlDataInfo().
    o.panel.Frame1_DblClick(1);
    control<QCheckBox>(o.panel, "Check2")->setChecked(true);
    control<QPushButton>(o.panel, "Check4")->setChecked(true);
    o.panel.move(100, 200);
    o.board.move(30, 40);
    // The cells are numbered from 1 to 24, not from 0.
    for (int i = 1; i <= 24; ++i) {
        control<controls::K_DegitEm>(o.board, "Degit", i)->setShift(1);
        control<controls::K_DegitEm>(o.board, "Degit", i)->setZeroMode(controls::ZeroMode::ZeroShown);
        control<controls::K_DegitEm>(o.board, "Degit", i)->setFillZero(1);
    }
    // Not kept: every run starts with the backlight OFF.
    QTest::mouseClick(control<QPushButton>(o.panel, "Option4", 1), Qt::LeftButton);
}

// A key that types `text`, as an input method hands it over.
void type(QWidget *field, const QString &text)
{
    // The key code is unknown on purpose: only the text tells the field what was typed, so
    // characters without a key of their own, such as 停, go the same way as "a". sendEvent()
    // delivers at once, so the field has already taken or refused the text on return.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
}

} // namespace

class TstSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, so that the substitutions are in place before the first
    // window is built.
    void initTestCase() { host::installFontSubstitutions(); }
    void firstStartFile();
    void everyFieldComesBack();
    void japanesePathAsCp932();
    void unchangedControlsRunNothing();
    // Qt Test pairs the two slots by name: this one fills the table, then refusedValues() runs
    // once for each row. Renaming one means renaming the other.
    void refusedValues_data();
    void refusedValues();
    void brokenFilesNeverCrash();
    void failedSaveKeepsThePreviousFile();
    void saveIntoAMissingFolder();
    void textsCp932CannotHold();

private:
    // Shared by all the slots, so each uses file names of its own; a name used twice would turn a
    // first start into a load of another test's file. The folder and its contents go away with the
    // test object.
    QTemporaryDir m_dir;
};

void TstSettings::firstStartFile()
{
    // Nothing has written this file yet, so the run starts from the built-in values and the save
    // shows them.
    const QString path = m_dir.filePath(QStringLiteral("first.in4"));
    Run run(path);
    run.owner.SaveSettings();
    QVERIFY(run.boxes.boxes().isEmpty());
    const QByteArray file = readFile(path);
    // Compared as spaced hex so that a failure prints bytes that can be read.
    QCOMPARE(file.left(98).toHex(' '), firstStartHead().toHex(' '));
    // Every string empty but today's date in Label10.
    const QByteArray today = control<QLabel>(run.owner.options, "Label10")->text().toLatin1();
    QCOMPARE(today.size(), 10);
    // 392 bytes is the file with each string empty; the ten characters of the date make it 402.
    QCOMPARE(file.size(), 392 + today.size());
    // The bytes after the date move with its length: with ten characters they start at 256. 18 00
    // is 24 with the low byte first, the number of cells on the board.
    QCOMPARE(file.mid(246 + today.size(), 2), QByteArray::fromHex("1800"));
    const SettingsImage m = decode(file);
    QCOMPARE(m.preview.fixedDate, today);
    // A choice that is set is stored as a 16-bit -1, not as 1.
    QCOMPARE(m.sound.stepAlways, qint16(-1));
    QCOMPARE(m.sound.stepAsync, qint16(-1));
    QCOMPARE(m.sound.preSync, qint16(-1));
    QCOMPARE(m.preview.dateEachPrint, qint16(-1));
    QCOMPARE(m.control.speed, 1);
    QCOMPARE(m.control.interval, 0);
    // Window positions are stored at fifteen units to the pixel, so a panel at x = 100 is saved
    // with left = 1500.
    QCOMPARE(QPoint(m.control.left, m.control.top), run.owner.panel.pos() * 15);
    QCOMPARE(QPoint(m.board.left, m.board.top), QPoint(0, 0));
}

// Takes three starts on one file: the first saves the start values, the second changes and saves
// them, the third must show the changes. Comparing the first two files proves that the changes
// touched every field, without which a field that is never restored could go unnoticed.
void TstSettings::everyFieldComesBack()
{
    const QString path = m_dir.filePath(QStringLiteral("changed.in4"));
    QByteArray first, changed;
    {
        Run run(path);
        run.owner.SaveSettings();
        first = readFile(path);
    }
    {
        // The second start, from the first-start file, where the user changes everything.
        Run run(path);
        changeEverything(run.owner);
        // A window manager may carry out a move later than move() returns. Saving before both
        // windows have arrived could store the old positions.
        QVERIFY(QTest::qWaitFor(
            [&run] { return run.owner.board.pos() == QPoint(30, 40) && run.owner.panel.pos() == QPoint(100, 200); }));
        run.owner.SaveSettings();
        changed = readFile(path);
        QVERIFY(run.boxes.boxes().isEmpty());
    }
    // Every field but the block 10 count and one of the three date choices differs.
    const QStringList a = settings::dumpSettings(first).lines, b = settings::dumpSettings(changed).lines;
    // Must come before the loop, which uses the indices of a to read b.
    QCOMPARE(a.size(), b.size());
    QStringList same;
    // Lines starting with # hold no field. The last two space-separated parts of a line are
    // compared, and a line that did not change gives its second word, the field's name, to the
    // list.
    for (int i = 0; i < a.size(); ++i)
        if (!a[i].startsWith(QLatin1Char('#'))
            && a[i].section(QLatin1Char(' '), -2) == b[i].section(QLatin1Char(' '), -2))
            same << a[i].simplified().section(QLatin1Char(' '), 1, 1);
    // Moving the date choice from one button to another changes two of the three; Option4(2) is
    // off both times. The cell count is 24 in both files.
    QCOMPARE(same, (QStringList{QStringLiteral("Option4(2)"), QStringLiteral("CellCount")}));

    Run again(path);
    QVERIFY(again.boxes.boxes().isEmpty());
    app::Owner &o = again.owner;
    QCOMPARE(o.board.pos(), QPoint(30, 40));
    QCOMPARE(o.panel.pos(), QPoint(100, 200));
    // The first, a middle and the last cell stand for all 24: a loop that starts or stops one cell
    // off would miss 1 or 24.
    for (int i : {1, 13, 24}) {
        const controls::K_DegitEm *cell = control<controls::K_DegitEm>(o.board, "Degit", i);
        QCOMPARE(QList<int>({cell->Shift(), int(cell->ZeroMode()), cell->FillZero()}), QList<int>({1, 1, 1}));
        QCOMPARE(cell->Value(), controls::Value(QStringLiteral(" ")));
        QCOMPARE(cell->BackColor(), host::fromWinColor(0x102030u));
        QCOMPARE(cell->DegitForeColor(), host::fromWinColor(0x102032u));
    }
    QCOMPARE(control<panel::ReversedBar>(o.panel, "HScroll1", 0)->barValue(), 1234);
    QCOMPARE(control<panel::ReversedBar>(o.panel, "HScroll1", 1)->barValue(), 2500);
    QCOMPARE(control<QLabel>(o.panel, "Label1", 0)->text(), QStringLiteral("1234"));
    QCOMPARE(control<QLabel>(o.panel, "Label1", 1)->text(), QStringLiteral("2500"));
    const controls::ChimeiCtl_C2 *strip = control<controls::ChimeiCtl_C2>(o.board, "ChimeiCtl");
    QCOMPARE(int(strip->Speed()), 1234);
    QCOMPARE(int(strip->ScrollStartWait()), 2500);
    QCOMPARE(strip->BackColor(), host::fromWinColor(0x405060u));
    QCOMPARE(strip->ForeColor(), host::fromWinColor(0x405061u));
    QCOMPARE(strip->TsugiwaColor(), host::fromWinColor(0x405062u));
    QVERIFY(strip->TsugiwaBold());
    settings::ControlPanelState panelState;
    o.panel.GetCtrlDataInfo(panelState);
    QCOMPARE(int(panelState.backPanel), 1);
    QVERIFY(control<QPushButton>(o.panel, "Check4")->isChecked());
    QVERIFY(control<QCheckBox>(o.panel, "Check2")->isChecked());
    // The restored choices act as clicks: the enabling rules follow them.
    QVERIFY(!control<QGroupBox>(o.options, "Frame3")->isEnabled());
    QVERIFY(control<QGroupBox>(o.options, "Frame6", 0)->isEnabled());
    QVERIFY(control<QComboBox>(o.options, "Combo4", 3)->isEnabled());
    QVERIFY(control<QGroupBox>(o.options, "Frame10")->isEnabled());
    QCOMPARE(control<controls::K_Degit>(o.options, "K_Degit1")->BackColor(), host::fromWinColor(0x102030u));
    // The backlight comes back OFF, with the OFF label colour.
    QVERIFY(control<QPushButton>(o.panel, "Option4", 0)->isChecked());
    // isVisibleTo() asks whether the label would show if the board did, so the answer does not
    // depend on the board's own state.
    QCOMPARE(control<QLabel>(o.board, "lblSeiriNum", 3)->isVisibleTo(&o.board), false);

    // Saving straight after loading must give the same bytes. This also covers the fields that
    // have no check of their own above, and rounding in the positions.
    o.SaveSettings();
    QCOMPARE(readFile(path).toHex(' '), changed.toHex(' '));
}

void TstSettings::japanesePathAsCp932()
{
    const QString path = m_dir.filePath(QStringLiteral("japanese.in4"));
    {
        Run run(path);
        control<QLineEdit>(run.owner.options, "Text2", 0)->setText(QStringLiteral("/運賃/データ"));
        run.owner.SaveSettings();
    }
    // A string is a two-byte length, low byte first, followed by its text. 0c 00 is 12, the number
    // of bytes and not of characters: the path has seven, two slashes of one byte and five
    // Japanese characters of two.
    QCOMPARE(readFile(path).left(14),
             QByteArray::fromHex("0c00"
                                 "2f895e92c02f8366815b835e"));
    Run again(path);
    QCOMPARE(control<QLineEdit>(again.owner.options, "Text2", 0)->text(), QStringLiteral("/運賃/データ"));
}

void TstSettings::unchangedControlsRunNothing()
{
    // Restoring what the controls already hold clicks nothing and moves no bar.
    Run run(m_dir.filePath(QStringLiteral("unchanged.in4")));
    app::Owner &o = run.owner;
    // Ticked before the values are taken, so that the image holds a ticked box and the change to 0
    // further down is a real one.
    control<QCheckBox>(o.options, "Check3", 1)->setChecked(true);
    SettingsImage m;
    o.options.GetOptionInfo(m);
    o.panel.GetCtrlDataInfo(m.control);
    // The spies start after the image has been read, so they see only what the restoring does.
    // toggled and valueChanged are sent on a change of state, not on a call that sets the same
    // value.
    QSignalSpy check1(control<QCheckBox>(o.options, "Check1"), &QAbstractButton::toggled),
        check3(control<QCheckBox>(o.options, "Check3", 1), &QAbstractButton::toggled),
        option3(control<QRadioButton>(o.options, "Option3", 0), &QAbstractButton::toggled),
        preview(control<QCheckBox>(o.options, "chkUseSeiriPrev"), &QAbstractButton::toggled),
        speed(control<panel::ReversedBar>(o.panel, "HScroll1", 0), &QScrollBar::valueChanged),
        check4(control<QPushButton>(o.panel, "Check4"), &QAbstractButton::toggled);
    QCOMPARE(o.options.SetOptionInfo(m), settings::SettingsFailure::NoFailure);
    QCOMPARE(o.panel.SetCtrlDataInfo(m.control), settings::SettingsFailure::NoFailure);
    for (const QSignalSpy *spy : {&check1, &check3, &option3, &preview, &speed, &check4})
        QCOMPARE(spy->count(), 0);

    // A changed one runs its handlers once, as the user's click does.
    m.digits.seiriNumOn = 0;
    m.control.speed = 700;
    QCOMPARE(o.options.SetOptionInfo(m), settings::SettingsFailure::NoFailure);
    QCOMPARE(o.panel.SetCtrlDataInfo(m.control), settings::SettingsFailure::NoFailure);
    // The spies still stood at 0 after the first restore, so a count of 1 belongs to this one
    // alone. A 2 would mean that the handlers ran twice for one change.
    QCOMPARE(check3.count(), 1);
    QVERIFY(!control<QComboBox>(o.options, "Combo4", 1)->isEnabled());
    // One change of the bar must reach both the number beside it and the strip on the board.
    QCOMPARE(speed.count(), 1);
    QCOMPARE(control<QLabel>(o.panel, "Label1", 0)->text(), QStringLiteral("700"));
    QCOMPARE(int(control<controls::ChimeiCtl_C2>(o.board, "ChimeiCtl")->Speed()), 700);
}

// The last three columns show how far a load got. Values are restored in a fixed order and stay as
// they are when a later one is refused: with a bad list index the fare folder is already
// "/before", while the late-night box is still off and the board still at (0, 0).
void TstSettings::refusedValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("fareFolder"); // Text2(0), restored first
    QTest::addColumn<bool>("lateNight"); // frmCtl Check2, restored late
    QTest::addColumn<QPoint>("board"); // restored last

    SettingsImage base;
    {
        Run run(m_dir.filePath(QStringLiteral("base.in4")));
        control<QLineEdit>(run.owner.options, "Text2", 0)->setText(QStringLiteral("/before"));
        // Ticked, and the board moved below, because both must differ from a first start;
        // otherwise a row could not tell a restored value from one that was never reached.
        control<QCheckBox>(run.owner.panel, "Check2")->setChecked(true);
        run.owner.board.move(30, 40);
        run.owner.SaveSettings();
        base = decode(readFile(run.owner.settingsPath()));
    }
    const QString invalid = QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。");
    // The control row: the same image, decoded and encoded without a change, must load completely
    // and show no box. The rows after it then fail for their one bad value and not for the round
    // trip.
    QTest::newRow("as saved") << encode(base) << QString() << "/before" << true << QPoint(30, 40);

    SettingsImage m = base;
    m.panel.numberingMode = 12;
    QTest::newRow("list index beyond its list") << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    // Starting again from base keeps one bad value to a row; without it the error of the row
    // before would be met first.
    m = base;
    // -1 is a list with nothing chosen, so -2 is the first index below what a list can hold.
    m.stopName.tsugiwaMode = -2;
    QTest::newRow("list index below none") << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    // Indices that pick a cell or an entry panel: out of their range they
    // would reach past the board's 24 cells or the panel's two frames.
    m = base;
    // The index counts from 0, so 23 is cell 24 and 24 is the first one past it. The fare column
    // works alike: 149 is the last, 150 is refused.
    m.digits.seiriNumCell = 24;
    QTest::newRow("ticket-number cell beyond cell 24") << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    m = base;
    m.digits.column = 150;
    QTest::newRow("fare column beyond column 150") << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    // The nearest values on either side of the two valid ones, 0 and 1.
    for (const qint16 back : {qint16(2), qint16(-1)}) {
        m = base;
        m.control.backPanel = back;
        QTest::addRow("entry panel sent back %d", int(back))
            << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    }
    m = base;
    m.control.speed = 2001;
    QTest::newRow("scroll speed beyond its bar") << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    m = base;
    // Larger than a 16-bit number can hold (32767), so it fails as an overflow, code 6, before the
    // range of the bar comes into question. A speed of 2001 fits in 16 bits and is refused as an
    // invalid value, code 380.
    m.control.interval = 70000;
    QTest::newRow("scroll interval beyond 16 bits")
        << encode(m) << QStringLiteral("エラー Code:6\r\n内容:オーバーフローしました。") << "/before" << false
        << QPoint(0, 0);
    m = base;
    m.control.lateNight = 2;
    QTest::newRow("check box state 2") << encode(m) << invalid << "/before" << false << QPoint(0, 0);
    // An empty file is not a missing one: it is opened and refused, where a missing file is a
    // quiet first start. Not even the first string is there, so the fare folder stays empty.
    QTest::newRow("empty file") << QByteArray() << invalid << "" << false << QPoint(0, 0);
    // The fare folder takes 9 bytes, a two-byte length and the seven of "/before", so it lies
    // before the cut and is restored; the data ends in a later string.
    QTest::newRow("cut inside a string") << encode(base).left(45) << invalid << "/before" << false << QPoint(0, 0);
}

void TstSettings::refusedValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, box);
    QFETCH(QString, fareFolder);
    QFETCH(bool, lateNight);
    QFETCH(QPoint, board);
    const QString path = m_dir.filePath(QStringLiteral("refused.in4"));
    writeFile(path, file);
    Run run(path);
    // Compares the full list, so a second box after the first would fail too.
    QCOMPARE(run.boxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (!box.isEmpty()) {
        QCOMPARE(run.boxes.last().title, QStringLiteral("コルネアVav4"));
        QCOMPARE(run.boxes.last().icon, host::MsgIcon::None);
        QCOMPARE(run.boxes.last().buttons, host::MsgButtons::Ok);
    }
    QCOMPARE(control<QLineEdit>(run.owner.options, "Text2", 0)->text(), fareFolder);
    QCOMPARE(control<QCheckBox>(run.owner.panel, "Check2")->isChecked(), lateNight);
    QCOMPARE(run.owner.board.pos(), board);
    // The windows work on: the options' OK still applies.
    QVERIFY(run.owner.board.isVisible());
}

void TstSettings::brokenFilesNeverCrash()
{
    // Files with bytes changed at random (a fixed seed): each loads with at
    // most one box, the windows stay up, and saving afterwards works.
    QByteArray base;
    {
        Run run(m_dir.filePath(QStringLiteral("random-base.in4")));
        changeEverything(run.owner);
        run.owner.SaveSettings();
        base = readFile(run.owner.settingsPath());
    }
    // The fixed seed gives the same 40 files on each run, so the number n printed on a failure
    // finds the same file again.
    QRandomGenerator random(274);
    const QString path = m_dir.filePath(QStringLiteral("random.in4"));
    for (int n = 0; n < 40; ++n) {
        // The length runs from 0 to 19 bytes past the end, and left() returns the whole file for
        // lengths beyond it. So 20 of the possible lengths leave the file uncut, and the rest
        // shorten it.
        QByteArray file = base.left(int(random.bounded(base.size() + 20)));
        // Draws 0 to 7 and counts down through 0, which makes one to eight changes. An empty file
        // has no byte to change and is used as it is.
        for (int k = int(random.bounded(8)); k >= 0 && !file.isEmpty(); --k)
            file[int(random.bounded(file.size()))] = char(random.bounded(256));
        writeFile(path, file);
        Run run(path);
        QVERIFY2(run.boxes.boxes().size() <= 1, qPrintable(QString::number(n)));
        QVERIFY(run.owner.board.isVisible() && run.owner.panel.isVisible());
        // Paints at once instead of waiting for the event loop, so that a loaded value that only
        // upsets the drawing shows up in this round.
        run.owner.board.repaint();
        const auto shown = run.boxes.boxes().size();
        run.owner.SaveSettings();
        QCOMPARE(run.boxes.boxes().size(), shown);
        // However little of the damaged file was taken over, the next save must write every field.
        QVERIFY(settings::dumpSettings(readFile(path)).firstMissing.isEmpty());
    }
}

void TstSettings::failedSaveKeepsThePreviousFile()
{
    // A disk that takes only 100 more bytes: the new file cannot be written.
    const QString path = m_dir.filePath(QStringLiteral("kept.in4"));
    QByteArray before;
    {
        Run run(path);
        control<QLineEdit>(run.owner.options, "Text2", 0)->setText(QStringLiteral("/kept"));
        run.owner.SaveSettings();
        before = readFile(path);
    }
    Run run(path);
    control<QLineEdit>(run.owner.options, "Text2", 0)->setText(QStringLiteral("/lost"));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the program can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights. A hundred bytes is less than the 392 of a file with empty strings,
    // so no save can fit.
    small.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QVERIFY(run.boxes.boxes().isEmpty());
    // Closing the panel asks a question first; the answer must be waiting before close() is
    // called.
    run.boxes.scriptAnswers({host::MsgAnswer::Yes});
    QVERIFY(run.owner.panel.close());
    // Put back before the comparisons below, which leave the function when they fail; the limit
    // would otherwise stay on for the slots that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    // The first box is the question about closing, answered above; the error is the only one after
    // it.
    QCOMPARE(run.boxTexts().mid(1), QStringList{QStringLiteral("エラー Code:57\r\n内容:デバイス I/O エラーです。")});
    QCOMPARE(run.ended, 1); // the program ends as planned
    QCOMPARE(readFile(path), before);
    // The pattern also matches names that begin with kept.in4, so a partly written file left
    // beside the old one would be found.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.in4*")}, QDir::Files), QStringList{"kept.in4"});
}

void TstSettings::saveIntoAMissingFolder()
{
    // The folder is never created. Loading takes this as a first start, but saving reports the bad
    // path and must not make the folder itself.
    Run run(m_dir.filePath(QStringLiteral("gone/274.in4")));
    QVERIFY(run.boxes.boxes().isEmpty()); // a missing file is a first start
    run.owner.SaveSettings();
    QCOMPARE(run.boxTexts(), QStringList{QStringLiteral("エラー Code:75\r\n内容:パス名またはファイル名が無効です。")});
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("gone"))));
}

void TstSettings::textsCp932CannotHold()
{
    // An emoji cannot be stored: the field refuses it where it is entered.
    Run run(m_dir.filePath(QStringLiteral("cp932.in4")));
    settings::frmOption &d = run.owner.options;
    d.show();
    control<QLineEdit>(d, "Text2", 0)->setText(QStringLiteral("/データ"));
    // The answer is queued before the click, because the folder chooser is asked while the click
    // is being handled.
    run.choosers.scriptFolders({QStringLiteral("/tmp/\U0001F68C")});
    QTest::mouseClick(control<QPushButton>(d, "Command3", 0), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>(d, "Text2", 0)->text(), QStringLiteral("/データ"));
    QCOMPARE(run.boxes.boxes().size(), 1);
    QVERIFY(run.boxes.last().text.contains(QStringLiteral("Shift_JIS")));

    QLineEdit *field = control<QLineEdit>(d, "txtSelectSound", 7);
    // Sent one at a time, so the refusal of é must cost neither the "a" already there nor the "b"
    // after it. It brings the second box of this run.
    for (const QString &typed : {QStringLiteral("a"), QStringLiteral("\u00e9"), QStringLiteral("b")})
        type(field, typed); // é has no code page 932 form
    QCOMPARE(field->text(), QStringLiteral("ab"));
    QCOMPARE(run.boxes.boxes().size(), 2);
    // Not ASCII, but code page 932 has it: it goes in without another box, so the rule is about
    // the code page and not about plain letters.
    type(field, QStringLiteral("停"));
    QCOMPARE(control<QLineEdit>(d, "txtSelectSound", 7)->text(), QStringLiteral("ab停"));
    QCOMPARE(run.boxes.boxes().size(), 2);
}

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
