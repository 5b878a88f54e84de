#include "../panel/panelfixture.h"

#include "app/owner.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "host/messagebox.h"
#include "host/pause.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void windowsComeUpWithDefaults();
};

void TstStartup::windowsComeUpWithDefaults()
{
    host::RecordingMessageBoxService boxes;
    host::InstantPause pause;
    FakeOptions options;
    RecordingSound sound;
    app::Owner owner({boxes, pause, options, sound});
    owner.start();

    QVERIFY(owner.board.isVisible());
    QVERIFY(owner.panel.isVisible());
    QCOMPARE(owner.board.pos(), QPoint(0, 0));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(owner.panel.frameGeometry().bottomRight(), screen.bottomRight());
    QCOMPARE(owner.board.windowTitle(), QStringLiteral("コルネアケーション - 型番:tst_startup"));

    // The defaults: labels shown in the OFF colour, numbered 1…24, the
    // built-in panel in every state, the cells blank.
    QVERIFY(options.labelsOn);
    QVERIFY(owner.board.lblSeiriNum[24]->isVisibleTo(&owner.board));
    QCOMPARE(owner.board.lblSeiriNum[1]->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    QCOMPARE(owner.board.lblSeiriNum[1]->text(), QStringLiteral("１"));
    QCOMPARE(owner.board.panelPicture(), owner.board.imgRes[0]);
    QCOMPARE(owner.board.imgRes[2], owner.board.imgRes[0]);
    for (int k : {1, 24})
        QCOMPARE(owner.board.Degit[k]->Value(), controls::Value(QString()));
    QVERIFY(boxes.boxes().isEmpty());

    // The board is never closed on its own: the program ends only through
    // the control panel's close query.
    QVERIFY(!owner.board.close());
    QVERIFY(owner.board.isVisible());
    QVERIFY(boxes.boxes().isEmpty());
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
