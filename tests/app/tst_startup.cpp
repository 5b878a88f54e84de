// The owner's start-up and exit sequence with the platform's doubles: the
// windows as a first start shows them, and what the exit does, in order.

#include "controls/chimeictl.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "sound/speech.h"
#include "support/control.h"
#include "support/ownerdoubles.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using support::control;

namespace {

// A speech engine whose release says whether the settings were written yet.
class ReleasedSpeech : public sound::SpeechEngine
{
public:
    explicit ReleasedSpeech(std::function<void()> released) : m_released(std::move(released)) { }
    ~ReleasedSpeech() override { m_released(); }
    void speak(const QString &) override { }
    void stop() override { }
    bool isSpeaking() const override { return false; }
    void voiceDialog(QWidget *, const QString &) override { }
    void prepare(const QStringList &) override { }

private:
    std::function<void()> m_released;
};

struct Rig : OwnerDoubles
{
    QTemporaryDir dir;
    QStringList log;
    app::Owner owner{[this] {
        app::Services s =
            services(dir.filePath(QStringLiteral("274.in4")), [this] { log << QStringLiteral("End") + written(); });
        s.speech = [this] {
            return std::make_unique<ReleasedSpeech>([this] { log << QStringLiteral("ReleaseSpeech") + written(); });
        };
        return s;
    }()};

    QString written() const
    {
        return QFileInfo::exists(owner.settingsPath()) ? QStringLiteral(", file written") : QString();
    }
};

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void windowsComeUpWithDefaults();
    void readOutsGovernTheStrip();
    void exitSequence();
    void settingsBesideTheExecutable();
};

void TstStartup::windowsComeUpWithDefaults()
{
    Rig rig;
    app::Owner &owner = rig.owner;
    owner.start();

    QVERIFY(owner.board.isVisible());
    QVERIFY(owner.panel.isVisible());
    QVERIFY(!owner.options.isVisible());
    QCOMPARE(owner.board.pos(), QPoint(0, 0));
    // Clear of a taskbar: the screen's available area, not the whole screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(owner.panel.frameGeometry().bottomRight(), screen.bottomRight());
    QCOMPARE(owner.board.windowTitle(), QStringLiteral("コルネアケーション - 型番:tst_startup"));

    // The defaults: labels shown in the OFF colour, numbered 1…24, the
    // built-in panel in every state, the cells blank.
    QVERIFY(control<QCheckBox>(owner.options, "Check1")->isChecked());
    QVERIFY(control<QLabel>(owner.board, "lblSeiriNum", 24)->isVisibleTo(&owner.board));
    QCOMPARE(control<QLabel>(owner.board, "lblSeiriNum", 1)->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    QCOMPARE(control<QLabel>(owner.board, "lblSeiriNum", 1)->text(), QStringLiteral("１"));
    QCOMPARE(owner.board.panelPicture(), owner.board.builtinPanel(0));
    QCOMPARE(owner.board.builtinPanel(2), owner.board.builtinPanel(0));
    for (int k : {1, 24})
        QCOMPARE(control<controls::K_DegitEm>(owner.board, "Degit", k)->Value(), controls::Value(QString()));
    // No settings file: no message, and none written.
    QVERIFY(rig.boxes.boxes().isEmpty());
    QVERIFY(!QFileInfo::exists(owner.settingsPath()));

    // The board is never closed on its own: the program ends only through
    // the control panel's close query.
    QVERIFY(!owner.board.close());
    QVERIFY(owner.board.isVisible());
    QVERIFY(rig.boxes.boxes().isEmpty());
}

void TstStartup::readOutsGovernTheStrip()
{
    // On a first start the strip scrolls as ｽｸﾛｰﾙ速度 and ｽｸﾛｰﾙ間隔 read.
    Rig rig;
    rig.owner.start();
    const controls::ChimeiCtl_C2 *strip = control<controls::ChimeiCtl_C2>(rig.owner.board, "ChimeiCtl");
    QCOMPARE(int(strip->Speed()), control<panel::ReversedBar>(rig.owner.panel, "HScroll1", 0)->barValue());
    QCOMPARE(int(strip->ScrollStartWait()), control<panel::ReversedBar>(rig.owner.panel, "HScroll1", 1)->barValue());
    QCOMPARE(control<QLabel>(rig.owner.panel, "Label1", 0)->text(), QString::number(strip->Speed()));
    QCOMPARE(control<QLabel>(rig.owner.panel, "Label1", 1)->text(), QString::number(strip->ScrollStartWait()));
}

void TstStartup::exitSequence()
{
    // Close box, Yes: the strip blanks, the channels close, the speech
    // engine goes, the settings file is written, then the program ends.
    Rig rig;
    rig.owner.start();
    rig.owner.board.setChimei(QStringLiteral("停留所"));
    rig.sound.log = &rig.log;
    rig.boxes.scriptAnswers({host::MsgAnswer::No, host::MsgAnswer::Yes});
    QVERIFY(!rig.owner.panel.close());
    QVERIFY(rig.log.isEmpty());
    QVERIFY(!QFileInfo::exists(rig.owner.settingsPath()));

    QVERIFY(rig.owner.panel.close());
    QCOMPARE(rig.log,
             (QStringList{QStringLiteral("CloseAllSounds"), QStringLiteral("ReleaseSpeech"),
                          QStringLiteral("End, file written")}));
    QVERIFY(!control<controls::ChimeiCtl_C2>(rig.owner.board, "ChimeiCtl")->isScrolling());
    QCOMPARE(QFileInfo(rig.owner.settingsPath()).size(), 392 + 10); // the date of today in Label10
    QCOMPARE(rig.boxes.boxes().size(), 2);
}

void TstStartup::settingsBesideTheExecutable()
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("274"));
    QCOMPARE(app::settingsFilePath(exe), dir.filePath(QStringLiteral("274.in4")));
    QCOMPARE(app::settingsFilePath(dir.filePath(QStringLiteral("274.exe"))), dir.filePath(QStringLiteral("274.in4")));
    // A folder that is not there cannot be written: the user's configuration folder.
    const QString elsewhere = app::settingsFilePath(dir.filePath(QStringLiteral("gone/274")));
    QCOMPARE(QFileInfo(elsewhere).fileName(), QStringLiteral("274.in4"));
    QVERIFY(!elsewhere.startsWith(dir.path()));
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
