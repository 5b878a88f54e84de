// The built-in panel picture on a screen scaled to 200 %: drawn at that
// pixel ratio, not enlarged from the embedded picture.

#include "board/art/panelart.h"
#include "board/form1.h"
#include "host/fonts.h"
#include "support/messagebox.h"

#include <QApplication>
#include <QTest>

using board::Form1;

namespace {

// 2 × 2 blocks of the region (in logical pixels) whose four pixels are not
// all alike: detail finer than one logical pixel. An enlarged picture has none.
int finerThanPixels(const QImage &img, const QRect &logical)
{
    int blocks = 0;
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x) {
            const QRgb a = img.pixel(2 * x, 2 * y);
            if (img.pixel(2 * x + 1, 2 * y) != a || img.pixel(2 * x, 2 * y + 1) != a
                || img.pixel(2 * x + 1, 2 * y + 1) != a)
                ++blocks;
        }
    return blocks;
}

// The child-fare note, the smallest print on the panel.
const QRect SmallPrint(200, 95, 282, 14);

} // namespace

class TstPanelArt : public QObject
{
    Q_OBJECT

private slots:
    void drawnAtTwoIsSharp();
    void boardOnScaledScreen();
};

void TstPanelArt::drawnAtTwoIsSharp()
{
    const QImage twice = board::drawBuiltinPanel(2);
    QCOMPARE(twice.size(), QSize(1014, 562));
    QCOMPARE(twice.devicePixelRatio(), 2.0);
    QCOMPARE(twice.deviceIndependentSize(), QSizeF(507, 281));
    QVERIFY(finerThanPixels(twice, SmallPrint) > 200);
    // The same picture: a cell window's grey and the face's edge at the same places.
    const QImage once = board::drawBuiltinPanel(1);
    for (QPoint p : {QPoint(60, 141), QPoint(1, 1), QPoint(250, 270)})
        QCOMPARE(twice.pixelColor(2 * p), once.pixelColor(p));
}

void TstPanelArt::boardOnScaledScreen()
{
    host::RecordingMessageBoxService boxes;
    Form1 f(boxes);
    QCOMPARE(f.devicePixelRatioF(), 2.0);
    QCOMPARE(f.builtinPanel(0).devicePixelRatio(), 2.0);
    const QImage shot = f.grab().toImage();
    QCOMPARE(shot.size(), QSize(1014, 562));
    QVERIFY(finerThanPixels(shot, SmallPrint) > 200);

    // A user's picture keeps its own pixels, enlarged on this screen.
    QImage user(507, 281, QImage::Format_RGB32);
    user.fill(Qt::white);
    for (int x = 200; x < 480; x += 2)
        user.setPixel(x, 100, qRgb(0, 0, 0));
    f.setPanelPicture(user);
    QCOMPARE(finerThanPixels(f.grab().toImage(), SmallPrint), 0);
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    host::setUpFonts();
    TstPanelArt test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelart.moc"
