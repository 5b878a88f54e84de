// degitbench [rounds]: the cost of a stop change on the board, 24 fare cells
// each assigned a new Value and their pictures brought up to date (as the
// next paint does), next to painting the same 24 texts with one plain
// QPainter::drawText each into images of the cell size, measured in the same
// run. A second figure applies the digit colours and then the value to each
// cell, as the board does when its settings change: four redrawing writes
// in a row for one picture. Prints the medians and their ratios.

#include "benchsupport/benchutil.h"

#include "controls/kdegitem.h"
#include "host/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <vector>

using bench::median;

namespace {

constexpr int kCells = 24;
constexpr int kRepeats = 50; // stop changes per sample

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 41;

    QWidget board;
    board.resize(507, 281);
    std::vector<controls::K_DegitEm *> cells;
    for (int i = 0; i < kCells; ++i) {
        auto *c = new controls::K_DegitEm(&board);
        c->setGeometry(53 + (i % 8) * 54, 137 + (i / 8) * 48, 51, 27);
        c->setKeta(3);
        cells.push_back(c);
    }
    board.show();
    QApplication::processEvents();

    // 運賃 of two stops, alternated so that every assignment changes the cell.
    QStringList texts[2];
    for (int i = 0; i < kCells; ++i) {
        texts[0].append(QString::number(150 + 10 * i));
        texts[1].append(QString::number(160 + 10 * i));
    }

    std::vector<QImage> plain(kCells, QImage(51, 27, QImage::Format_RGB32));
    QFont face(QStringLiteral("K_DegitA"));
    face.setPixelSize(20);
    face.setBold(true);

    // Keeps the compiler from dropping the picture reads.
    qint64 seen = 0;
    auto bringUpToDate = [&] {
        for (controls::K_DegitEm *c : cells)
            seen += c->image().cacheKey();
    };

    std::vector<double> cellTimes, settingsTimes, plainTimes;
    int flip = 0;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        for (int k = 0; k < kRepeats; ++k, flip ^= 1) {
            for (int i = 0; i < kCells; ++i)
                cells[i]->setValue(150 + 10 * i + 10 * flip);
            bringUpToDate();
        }
        cellTimes.push_back(double(t.nsecsElapsed()) / kRepeats);

        t.start();
        for (int k = 0; k < kRepeats; ++k, flip ^= 1) {
            for (int i = 0; i < kCells; ++i) {
                controls::K_DegitEm *c = cells[i];
                c->setBackColor(QColor(0x80 + flip, 0x80, 0x80));
                c->setBaseForeColor(QColor(0x96 + flip, 0x96, 0x96));
                c->setDegitForeColor(QColor(0xf8 + flip, 0xd2, 0x72));
                c->setValue(150 + 10 * i + 10 * flip);
            }
            bringUpToDate();
        }
        settingsTimes.push_back(double(t.nsecsElapsed()) / kRepeats);

        t.start();
        for (int k = 0; k < kRepeats; ++k, flip ^= 1)
            for (int i = 0; i < kCells; ++i) {
                QPainter p(&plain[i]);
                p.setFont(face);
                p.drawText(plain[i].rect(), Qt::AlignRight | Qt::AlignVCenter, texts[flip][i]);
            }
        plainTimes.push_back(double(t.nsecsElapsed()) / kRepeats);
        QApplication::processEvents();
    }

    const double cellsUs = median(cellTimes) / 1000.0;
    const double settingsUs = median(settingsTimes) / 1000.0;
    const double plainUs = median(plainTimes) / 1000.0;
    QTextStream out(stdout);
    out << "24 fare cells, Value assigned and pictures current: " << QString::number(cellsUs, 'f', 1)
        << " us per stop change (target: under 2000 us)\n";
    out << "24 fare cells, three colours and Value, then current: " << QString::number(settingsUs, 'f', 1) << " us\n";
    out << "baseline, 24 plain drawText calls:                 " << QString::number(plainUs, 'f', 1) << " us\n";
    out << "ratio stop change / baseline: " << QString::number(cellsUs / plainUs, 'f', 2) << " (target: at most 3)\n";
    out << "ratio colours and value / baseline: " << QString::number(settingsUs / plainUs, 'f', 2) << "\n";
    return seen == 42 ? 1 : 0;
}
