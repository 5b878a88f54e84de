// One step ("データ送り" until the board and the preview have repainted) with
// the ticket preview of the full example plug-in, next to the same step with
// the preview off, in the same run.
//
//   bench_ticket_step [EXAMPLES_FOLDER]

#include "benchsupport/benchutil.h"

#include "app/owner.h"
#include "host/fonts.h"
#include "plugin/qv4host.h"
#include "plugin/seirikenpreview.h"
#include "support/control.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using support::control;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    host::installFontSubstitutions();

    const QString examples = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FAREBOARD_EXAMPLES);
    app::Services quiet;
    quiet.soundOptions.output = sound::EngineOptions::Output::Null;
    QTemporaryDir noSettings; // no settings file: every start a first start
    quiet.settingsPath = noSettings.filePath(QStringLiteral("bench_ticket_step.in4"));
    app::Owner sim(std::move(quiet));
    control<QLineEdit>(sim.options, "Text2", 0)->setText(examples);
    sim.start();
    board::Form1 &board = sim.board;
    panel::frmCtl &panel = sim.panel;
    const QString plugin = examples + QStringLiteral("/tickets/full.4SP");
    if (sim.options.SetPlgin(plugin) == 0) {
        std::fprintf(stderr, "bench_ticket_step: %s is not a valid plug-in\n", qPrintable(plugin));
        return 1;
    }
    control<QLineEdit>(sim.options, "txtSeiriPlgDir")->setText(plugin);
    QTest::mouseClick(control<QPushButton>(panel, "Check4"), Qt::LeftButton); // the preview area uncovered

    QTest::mouseClick(control<QPushButton>(panel, "CommandButton1", 10), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(panel, "CommandButton1", 1), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(panel, "Command1", 1), Qt::LeftButton); // includes the 3 s lamp test
    if (sim.data.RowCount < 3) {
        std::fprintf(stderr, "bench_ticket_step: route 1 did not load\n");
        return 1;
    }

    bool forward = true;
    // Found once, so that the timed steps hold no search for them.
    QPushButton *const steps[2] = {control<QPushButton>(panel, "Command2", 0),
                                   control<QPushButton>(panel, "Command2", 1)};
    plugin::SeirikenPreview *const area = control<plugin::SeirikenPreview>(panel, "picSeirikenPrev");
    auto step = [&] {
        QTest::mouseClick(steps[forward ? 1 : 0], Qt::LeftButton);
        board.repaint();
        area->repaint();
        forward = !forward;
    };
    // Warmed up first, so that neither side pays for the first glyphs drawn.
    control<QCheckBox>(sim.options, "chkUseSeiriPrev")->setChecked(true);
    bench::medianNs(step, 5);
    control<QCheckBox>(sim.options, "chkUseSeiriPrev")->setChecked(false);
    const double offNs = bench::medianNs(step);
    control<QCheckBox>(sim.options, "chkUseSeiriPrev")->setChecked(true);
    const double onNs = bench::medianNs(step);
    const int parses = sim.tickets.parseCount();

    std::printf("one step, preview off : %8.3f ms\n", offNs / 1e6);
    std::printf("one step, preview on  : %8.3f ms  (%.2f x off, target <= 1.5; %.1f%% of a 16.7 ms frame)\n",
                onNs / 1e6, onNs / offNs, 100.0 * onNs / 1e6 / 16.7);
    std::printf("plug-in parsed %d time(s) over all the steps\n", parses);
    return 0;
}
