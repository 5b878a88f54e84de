// The board drawn at a larger scale: the same face, cells, labels and strip,
// drawn from their shapes at the scale rather than enlarged, and at scale 1
// exactly the board as it always was.

#include "board/form1.h"
#include "host/fonts.h"
#include "support/messagebox.h"

#include <QDir>

#include <QTest>
#include <cstdlib>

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

// The mean of |a − b| over every channel of every pixel, in levels of 255.
double meanError(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x]))
                + std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

// Each n × n block of `image` averaged into one pixel.
QImage boxReduced(const QImage &image, int n)
{
    QImage out(image.width() / n, image.height() / n, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const QRgb c = image.pixel(x * n + i, y * n + j);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            const int area = n * n;
            out.setPixel(x, y, qRgb((r + area / 2) / area, (g + area / 2) / area, (b + area / 2) / area));
        }
    return out;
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
    void scaledBoardIsTheSameBoard_data();
    void scaledBoardIsTheSameBoard();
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

void TstBoardScale::scaledBoardIsTheSameBoard_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
}

void TstBoardScale::scaledBoardIsTheSameBoard()
{
    QFETCH(int, scale);
    host::RecordingMessageBoxService boxes;
    Form1 one(boxes);
    dress(one);
    const QImage small = shot(one);
    Form1 f(boxes);
    f.setBoardScale(scale);
    dress(f);
    QCOMPARE(f.size(), QSize(507, 281) * scale);
    const QImage large = shot(f);
    QCOMPARE(large.size(), QSize(507, 281) * scale);
    const QImage reduced = boxReduced(large, scale);
    const double error = meanError(reduced, small);
    // The same board moved by one pixel: what a layout that does not scale as one piece would cost.
    const double shifted = meanError(small.copy(1, 0, 506, 281), small.copy(0, 0, 506, 281));
    qInfo("mean error %.2f; the board one pixel aside %.2f", error, shifted);
    // Half of that: the layout and every shape on it scale as one piece, and
    // what is left is the edges that a 1× drawing blends into its pixels.
    QVERIFY2(error < shifted / 2, qPrintable(QStringLiteral("mean error %1").arg(error)));
}

QTEST_MAIN(TstBoardScale)
#include "tst_boardscale.moc"
