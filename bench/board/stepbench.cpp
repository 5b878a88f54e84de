// One step ("データ送り" until the board has repainted its 24 cells and the
// stop name) next to one repaint of the unchanged board, in the same run.
//
//   bench_step [EXAMPLES_FOLDER]

#include "../benchutil.h"

#include "app/owner.h"
#include "host/fonts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    host::installFontSubstitutions();

    app::Services quiet;
    quiet.soundOptions.output = sound::EngineOptions::Output::Null;
    QTemporaryDir noSettings; // no settings file: every start a first start
    quiet.settingsPath = noSettings.filePath(QStringLiteral("bench_step.in4"));
    app::Owner sim(std::move(quiet));
    sim.options.Text2(0)->setText(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FAREBOARD_EXAMPLES));
    sim.start();
    board::Form1 &board = sim.board;
    panel::frmCtl &panel = sim.panel;

    QTest::mouseClick(panel.CommandButton1[10], Qt::LeftButton);
    QTest::mouseClick(panel.CommandButton1[1], Qt::LeftButton);
    QTest::mouseClick(panel.Command1[1], Qt::LeftButton); // includes the 3 s lamp test
    if (sim.data.RowCount < 3) {
        std::fprintf(stderr, "bench_step: route 1 did not load\n");
        return 1;
    }

    const double repaintNs = bench::medianNs([&] { board.repaint(); });
    // Forward and back in turn, so every step changes the stop.
    bool forward = true;
    const double stepNs = bench::medianNs([&] {
        QTest::mouseClick(panel.Command2[forward ? 1 : 0], Qt::LeftButton);
        board.repaint();
        forward = !forward;
    });

    // The same with the step chime configured, played while the fares change.
    const QString examples = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FAREBOARD_EXAMPLES);
    sim.options.txtSelectSound(7)->setText(examples + QStringLiteral("/sounds/pinpon.wav"));
    const double chimeNs = bench::medianNs([&] {
        QTest::mouseClick(panel.Command2[forward ? 1 : 0], Qt::LeftButton);
        board.repaint();
        forward = !forward;
    });

    std::printf("board repaint, unchanged : %8.3f ms\n", repaintNs / 1e6);
    std::printf("one step until repainted : %8.3f ms  (%.2f x repaint, target <= 2; %.1f%% of a 16.7 ms frame)\n",
                stepNs / 1e6, stepNs / repaintNs, 100.0 * stepNs / 1e6 / 16.7);
    std::printf("  with the chime playing : %8.3f ms  (%.2f x repaint; %.1f%% of a frame)\n", chimeNs / 1e6,
                chimeNs / repaintNs, 100.0 * chimeNs / 1e6 / 16.7);
    return 0;
}
