// The board's scale, screen, on-top and chroma key from the program's own
// settings file and the command line, chosen on the options' page of the
// board's look and kept in the [board] group when the options are confirmed.

#include "board/boardview.h"
#include "host/fonts.h"
#include "settings/frmoption.h"
#include "support/control.h"
#include "support/ownerdoubles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <optional>

using support::control;

namespace {

struct Rig : OwnerRig
{
    void optionsOk(const std::function<void()> &edit) { support::optionsOk(owner, edit); }
};

QString extraPath()
{
    return qEnvironmentVariable("FAREBOARD_EXTRA_SETTINGS");
}

// Clears the file first, so that a test starts from this view and nothing else.
void keep(const board::BoardView &view)
{
    QSettings s(extraPath(), QSettings::IniFormat);
    s.clear();
    board::writeBoardView(s, view);
}

} // namespace

// Each test builds its own windows on a settings file that init() has just removed; a test that
// wants a kept view writes one with keep() before it makes its Rig.
class TstBoardViewSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keptViewAtStart();
    void commandLineOverKeptView();
    void missingScreenLeavesAWindow();
    void okKeepsTheChoice();
    void screensListed();

private:
    QTemporaryDir m_dir;
};

void TstBoardViewSettings::init()
{
    // The folder is shared by the tests of this object, so the variable names the same path each
    // time and only the removal below keeps one test's choice from the next.
    qputenv("FAREBOARD_EXTRA_SETTINGS", m_dir.filePath(QStringLiteral("extra.ini")).toLocal8Bit());
    QFile::remove(extraPath());
}

void TstBoardViewSettings::keptViewAtStart()
{
    board::BoardView kept;
    kept.scale = 2;
    kept.onTop = true;
    kept.chromaKey = QColor(0, 255, 0);
    keep(kept);
    Rig rig;
    rig.owner.start();
    // Twice the plain board: 507 × 2 = 1014 and 281 × 2 = 562.
    QCOMPARE(rig.owner.board.size(), QSize(1014, 562));
    QVERIFY(rig.owner.board.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(rig.owner.board.surroundColor(), QColor(0, 255, 0));
    QCOMPARE(rig.dialog.boardViewChoice(), kept);
    QCOMPARE(control<QComboBox>(rig.dialog, "boardScale")->currentText(), QStringLiteral("2 倍"));
    // The panel is not scaled with the board.
    QFile::remove(extraPath());
    Rig plain;
    plain.owner.start();
    QCOMPARE(plain.owner.board.size(), QSize(507, 281));
    // Compared with a second set of windows started without a kept view, so no panel size has to
    // be written down here.
    QCOMPARE(rig.owner.panel.size(), plain.owner.panel.size());
}

void TstBoardViewSettings::commandLineOverKeptView()
{
    board::BoardView kept;
    kept.scale = 2;
    keep(kept);
    Rig rig;
    // Scale 3 on screen 0, asked for before start(), which is where the request and the kept view
    // meet.
    rig.owner.askBoardView(3, 0);
    rig.owner.start();
    // Full screen draws at the scale that fits the screen, while boardScale() below still answers
    // with the 3 that was asked for.
    QCOMPARE(rig.owner.board.drawnScale(),
             board::fittingScale(QGuiApplication::primaryScreen()->size(), QSize(507, 281)));
    QVERIFY(rig.owner.board.isFullScreenBoard());
    QCOMPARE(rig.owner.board.boardScale(), 3.0);
    QCOMPARE(rig.dialog.boardViewChoice().scale, 3.0);
    QCOMPARE(rig.dialog.boardViewChoice().screen, 0);
    // Asked for this run only: the file keeps its own until the options are confirmed.
    QSettings s(extraPath(), QSettings::IniFormat);
    QCOMPARE(board::readBoardView(s), kept);
}

void TstBoardViewSettings::missingScreenLeavesAWindow()
{
    Rig rig;
    rig.owner.askBoardView(std::nullopt, 7);
    // Announced before start(), which logs the warning; if the message never comes, the test
    // fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("screen 7 is not connected")));
    rig.owner.start();
    QVERIFY(!rig.owner.board.isFullScreenBoard());
    QCOMPARE(rig.owner.board.size(), QSize(507, 281));
    // The choice is not lost: the list shows it as not connected.
    QCOMPARE(rig.dialog.boardViewChoice().screen, 7);
    QVERIFY(
        control<QComboBox>(rig.dialog, "boardScreen")->currentText().contains(QStringLiteral("接続されていません")));
}

void TstBoardViewSettings::okKeepsTheChoice()
{
    Rig rig;
    rig.owner.start();
    // Saved once before the options are touched. Only the size of this copy is used, at the
    // comparison further down.
    const QByteArray in4Before = [&] {
        rig.owner.SaveSettings();
        QFile f(rig.owner.settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    rig.optionsOk([&rig] {
        control<QComboBox>(rig.dialog, "boardScale")->setCurrentIndex(3); // 2.5
        control<QCheckBox>(rig.dialog, "boardOnTop")->setChecked(true);
        control<QCheckBox>(rig.dialog, "boardChromaKeyOn")->setChecked(true);
        // The button's number has blue in its high byte and red in its low one, so 0xFF0000 is
        // read back below as QColor(0, 0, 255).
        control<settings::ColorButton>(rig.dialog, "boardChromaKey")->setColor(0xFF0000); // blue
    });
    // The plain size times 2.5, with halves rounded up: 1267.5 gives 1268 and 702.5 gives 703.
    QCOMPARE(rig.owner.board.size(), QSize(1268, 703));
    QVERIFY(rig.owner.board.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QSettings s(extraPath(), QSettings::IniFormat);
    const board::BoardView kept = board::readBoardView(s);
    QCOMPARE(kept.scale, 2.5);
    QVERIFY(kept.onTop);
    QCOMPARE(kept.chromaKey, QColor(0, 0, 255));
    // No screen was picked, and -1 stands for a window, as in the first entry of the screen list.
    QCOMPARE(kept.screen, -1);
    // The fixed settings file has no room for any of it.
    rig.owner.SaveSettings();
    QFile f(rig.owner.settingsPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The same length before and after shows that no field was added for the board's look.
    QCOMPARE(f.readAll().size(), in4Before.size());

    // Full screen chosen, then a window again.
    rig.optionsOk([&rig] { control<QComboBox>(rig.dialog, "boardScreen")->setCurrentIndex(1); });
    // Entry 1 is screen 0, because entry 0 is the window.
    QVERIFY(rig.owner.board.isFullScreenBoard());
    rig.optionsOk([&rig] { control<QComboBox>(rig.dialog, "boardScreen")->setCurrentIndex(0); });
    QVERIFY(!rig.owner.board.isFullScreenBoard());
    // Back at scale 2.5: going full screen and returning does not lose the scale chosen earlier.
    QCOMPARE(rig.owner.board.size(), QSize(1268, 703));
}

void TstBoardViewSettings::screensListed()
{
    Rig rig;
    rig.owner.start();
    auto *list = control<QComboBox>(rig.dialog, "boardScreen");
    const QList<QScreen *> screens = QGuiApplication::screens();
    // One entry for the window and then one for each connected screen, so a screen's entry is its
    // number plus one.
    QCOMPARE(list->count(), 1 + screens.size());
    QCOMPARE(list->itemData(0).toInt(), -1);
    const QScreen *first = screens.first();
    QCOMPARE(list->itemText(1),
             QStringLiteral("画面 0：%1（%2 × %3）")
                 .arg(first->name())
                 .arg(first->size().width())
                 .arg(first->size().height()));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Done once the application exists and before a test builds its first window, so that the
    // sizes and texts compared come from the substituted fonts.
    host::installFontSubstitutions();
    TstBoardViewSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardviewsettings.moc"
