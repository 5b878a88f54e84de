// The board drawn at a larger scale: the same face, cells, labels and strip,
// drawn from their shapes at the scale rather than enlarged, and at scale 1
// exactly the board as it always was.

#include "board/form1.h"
#include "host/fonts.h"
#include "support/messagebox.h"

#include <QDir>
#include <QTest>

using board::Form1;

namespace {

// A board as a route shows it: numbered labels, fares, a lit and a blank
// cell, and a stop name after 次は.
void dress(Form1 &f)
{
    f.SeirikenNumSet(0, 0);
    for (int k = 1; k <= 24; ++k)
        f.setCellValue(k, k < 3 ? 0 : 150 + 10 * k);
    f.resetCell(5, true);
    f.setTsugiwaMode(controls::TsugiwaMode::SmallHa);
    f.setChimei(QStringLiteral("市役所前"));
}

QImage shot(Form1 &f)
{
    QImage image = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // FAREBOARD_SAVE_SHOTS names a folder that keeps what was drawn, to be looked at.
    const QString folder = qEnvironmentVariable("FAREBOARD_SAVE_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("board-%1.png").arg(f.width())));
    return image;
}

} // namespace

class TstBoardScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void scaleOneIsTheBoardAsItWas();
};

void TstBoardScale::scaleOneIsTheBoardAsItWas()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    dress(f);
    const QImage image = shot(f);
    const QImage golden(QStringLiteral(FAREBOARD_BOARD_GOLDEN));
    QVERIFY(!golden.isNull());
    QCOMPARE(image.size(), golden.size());
    QVERIFY(image == golden.convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TstBoardScale)
#include "tst_boardscale.moc"
