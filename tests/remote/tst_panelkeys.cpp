// Keys press the panel's buttons: PageDown steps like データ送り, the keypad
// takes its digits from either key block, the [keys] group of the extra
// settings file changes them, and the panel's own controls keep their keys.

#include "panel/panelkeys.h"
#include "remote/keysettings.h"
#include "support/compassroute.h"
#include "support/windowsrig.h"

#include <QLabel>
#include <QScrollBar>
#include <QSettings>

#include <memory>

using support::control;

class TstPanelKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parseKeyList_data();
    void parseKeyList();
    void pageDownStepsLikeDataNext();
    void keysComeFromTheExtraSettings();
    void controlsKeepTheirKeys();

private:
    // The rig with the panel active, as when the operator has clicked it.
    void startRig();
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&m_rig->owner.panel, Qt::Key(key), modifiers);
    }
    QWidget *focused() const { return QApplication::focusWidget(); }

    QTemporaryDir m_extra;
    QString m_extraPath;
    std::unique_ptr<WindowsRig> m_rig;
};

void TstPanelKeys::initTestCase()
{
    m_extraPath = m_extra.filePath(QStringLiteral("extra.ini"));
    qputenv("FAREBOARD_EXTRA_SETTINGS", m_extraPath.toUtf8());
}

void TstPanelKeys::init()
{
    QFile::remove(m_extraPath);
}

void TstPanelKeys::cleanup()
{
    m_rig.reset();
}

void TstPanelKeys::startRig()
{
    m_rig = std::make_unique<WindowsRig>();
    QVERIFY(writeCompassRoute(m_rig->dir.path()));
    m_rig->owner.panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_rig->owner.panel));
}

void TstPanelKeys::parseKeyList_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("problems");

    QTest::newRow("one key") << QStringList{"PgDown"} << QStringList{"PgDown"} << 0;
    QTest::newRow("two keys") << QStringList{"Return", " Enter "} << QStringList{"Return", "Enter"} << 0;
    QTest::newRow("with a modifier") << QStringList{"Ctrl+N"} << QStringList{"Ctrl+N"} << 0;
    QTest::newRow("the keypad's own") << QStringList{"Num+Enter"} << QStringList{"Num+Enter"} << 0;
    QTest::newRow("empty: no key") << QStringList{""} << QStringList{} << 0;
    QTest::newRow("twice") << QStringList{"F6", "F6"} << QStringList{"F6"} << 0;
    QTest::newRow("not a key") << QStringList{"Pedal", "F6"} << QStringList{"F6"} << 1;
    QTest::newRow("a sequence") << QStringList{"Ctrl+X, Ctrl+C"} << QStringList{} << 1;
    QTest::newRow("an arrow") << QStringList{"Right"} << QStringList{} << 1;
    QTest::newRow("tab") << QStringList{"Tab", "Shift+Backtab"} << QStringList{} << 2;
    QTest::newRow("a digit") << QStringList{"5", "Num+5", "Ctrl+5"} << QStringList{"Ctrl+5"} << 2;
}

void TstPanelKeys::parseKeyList()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, keys);
    QFETCH(int, problems);

    QStringList found;
    QStringList parsed;
    for (const QKeySequence &k : panel::parseKeyList(texts, &found))
        parsed << k.toString(QKeySequence::PortableText);
    QCOMPARE(parsed, keys);
    QCOMPARE(found.size(), problems);
}

void TstPanelKeys::pageDownStepsLikeDataNext()
{
    startRig();
    // 系統 12 区間 1 リセット by keys, the digits from both key blocks.
    press(Qt::Key_Slash);
    press(Qt::Key_1);
    press(Qt::Key_2, Qt::KeypadModifier);
    press(Qt::Key_Asterisk, Qt::KeypadModifier);
    press(Qt::Key_1);
    QCOMPARE(control<QLabel>(m_rig->owner.panel, "Label2", 0)->text(), QStringLiteral("12"));
    QCOMPARE(control<QLabel>(m_rig->owner.panel, "Label2", 2)->text(), QStringLiteral("1"));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_rig->owner.data.RowCount, 5);
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    const WindowsRig::Shown byKeys = m_rig->shown();
    QCOMPARE(byKeys.currentRow, 2);
    press(Qt::Key_PageUp);
    QCOMPARE(m_rig->owner.data.CurrentRow, 1);

    // The same by clicks.
    m_rig->setRoute(QStringLiteral("12"));
    m_rig->forward();
    m_rig->forward();
    QCOMPARE(m_rig->shown(), byKeys);

    // The buttons say which keys press them.
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "Command2", 1)->toolTip(), QStringLiteral("キー: PgDown"));
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "CommandButton1", 7)->toolTip(), QStringLiteral("キー: 7"));
}

void TstPanelKeys::keysComeFromTheExtraSettings()
{
    {
        QSettings ini(m_extraPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("keys/next"), QStringLiteral("S"));
        ini.setValue(QStringLiteral("keys/back"), QString());
        ini.setValue(QStringLiteral("keys/clear"), QStringList{QStringLiteral("Ctrl+B"), QStringLiteral("Left")});
        // 放送 送り's default key, and 送り's own key for 放送 戻し.
        ini.setValue(QStringLiteral("keys/lateNight"), QStringLiteral("F6"));
        ini.setValue(QStringLiteral("keys/announceBack"), QStringLiteral("S"));
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[keys\\] clear: \"Left\" is kept")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[keys\\] announceBack: S presses next")));
    startRig();
    m_rig->setRoute(QStringLiteral("12"));
    m_rig->forward();
    press(Qt::Key_S);
    QCOMPARE(m_rig->owner.data.CurrentRow, 2);
    // PageDown no longer steps; データ戻し has no key at all.
    press(Qt::Key_PageDown);
    press(Qt::Key_PageUp);
    QCOMPARE(m_rig->owner.data.CurrentRow, 2);
    press(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(control<QPushButton>(m_rig->owner.panel, "Check1")->isChecked());
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "Command2", 1)->toolTip(), QStringLiteral("キー: S"));
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "Command2", 0)->toolTip(), QString());
    // Keys not named there keep their defaults, but for one that another
    // button has taken; two buttons named with one key: the first has it.
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "cmdTapeStop")->toolTip(), QStringLiteral("キー: Esc"));
    QCOMPARE(control<QCheckBox>(m_rig->owner.panel, "Check2")->toolTip(), QStringLiteral("キー: F6"));
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "cmdTapeNext")->toolTip(), QString());
    QCOMPARE(control<QPushButton>(m_rig->owner.panel, "cmdTapeBack")->toolTip(), QString());
}

void TstPanelKeys::controlsKeepTheirKeys()
{
    startRig();
    m_rig->setRoute(QStringLiteral("12"));
    // A scroll bar with the focus keeps its arrows; PageDown still steps.
    auto *bar = control<QScrollBar>(m_rig->owner.panel, "HScroll1", 0);
    bar->setFocus();
    QTRY_COMPARE(focused(), bar);
    const int before = bar->value();
    QTest::keyClick(bar, Qt::Key_Right);
    const int moved = bar->value();
    QCOMPARE(qAbs(moved - before), bar->singleStep());
    QTest::keyClick(bar, Qt::Key_PageDown);
    QCOMPARE(m_rig->owner.data.CurrentRow, 1);
    QCOMPARE(bar->value(), moved);

    // With the digit lists in front, a digit is the focused list's own: the
    // hidden keypad takes none.
    QTest::mouseDClick(control<QFrame>(m_rig->owner.panel, "Frame1", 1), Qt::LeftButton);
    auto *list = control<QListWidget>(m_rig->owner.panel, "List2", 0);
    QVERIFY(list->isVisible());
    list->setFocus();
    QTRY_COMPARE(focused(), list);
    QTest::keyClick(list, Qt::Key_3);
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(control<QLabel>(m_rig->owner.panel, "Label2", 2)->text(), QStringLiteral("1"));
}

QTEST_MAIN(TstPanelKeys)
#include "tst_panelkeys.moc"
