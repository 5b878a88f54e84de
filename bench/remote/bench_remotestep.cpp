// One step (データ送り, then データ戻し to stay on the route) pressed over a
// private session bus until its answer has come back, next to the same step
// clicked in the same run, and next to a bare property read over the same
// bus (the bus's own round trip, no handler). Median over 31 rounds of 20.
//
//   bench_remotestep

#include "benchsupport/benchutil.h"

#include "app/owner.h"
#include "remote/boardservice.h"
#include "remote/busnames.h"
#include "support/choosers.h"
#include "support/compassroute.h"
#include "support/control.h"
#include "support/messagebox.h"
#include "support/pause.h"
#include "support/privatebus.h"
#include "support/shell.h"

#include <QApplication>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using support::control;

// Puts a board, a D-Bus service on it and a client for that service into one thread, then times
// the same pair of steps by button click and by method call, and a pair of plain property reads
// over the same bus. The bus and the settings folder have to exist before the owner is made, and
// the route has to be loaded before anything is timed. Each call waits for its reply in a local
// event loop, since service and caller share the thread. The clicks are the baseline that both bus
// figures are divided by.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrivateBus bus;
    // start() answers with the reason of a failure, so an empty string means that the bus is up.
    if (const QString why = bus.start(); !why.isEmpty()) {
        std::fprintf(stderr, "bench_remotestep: %s\n", qPrintable(why));
        return 1;
    }
    QTemporaryDir dir;
    qputenv("FAREBOARD_EXTRA_SETTINGS", dir.filePath(QStringLiteral("extra.ini")).toUtf8());
    writeCompassRoute(dir.path());

    // The owner below gets the addresses of these four services. Declared before it, they are
    // destroyed after it.
    host::RecordingMessageBoxService boxes;
    host::InstantPause pause;
    host::ScriptedChooserService choosers;
    host::RecordingShellService shell;
    sound::EngineOptions quiet;
    quiet.output = sound::EngineOptions::Output::Null;
    app::Owner owner({.boxes = &boxes,
                      .pause = &pause,
                      .choosers = &choosers,
                      .shell = &shell,
                      .soundOptions = quiet,
                      .settingsPath = dir.filePath(QStringLiteral("274.in4")),
                      .endProgram = [] {},
                      .versionBox = [](QWidget *, int, const QByteArray &) {}});
    owner.start();
    control<QLineEdit>(owner.options, "Text2", 0)->setText(dir.path());

    // Two connection names give two separate connections, so a call really crosses the bus instead
    // of staying inside one connection.
    const QDBusConnection board = QDBusConnection::connectToBus(bus.address(), QStringLiteral("board"));
    const QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
    remote::BoardService service(owner.panel, board);
    auto call = [&client](const QString &iface, const QString &member, const QVariantList &args = {}) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(remote::BoardServiceName, remote::BoardObjectPath, iface, member);
        m.setArguments(args);
        // The board answers from this thread's event loop: run it until the answer has come.
        QDBusPendingCallWatcher pending(client.asyncCall(m));
        // A reply that is already in needs no waiting; otherwise the watcher's finished signal
        // ends the loop, for errors too.
        if (!pending.isFinished()) {
            QEventLoop loop;
            QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (pending.isError())
            std::fprintf(stderr, "bench_remotestep: %s\n", qPrintable(pending.error().message()));
    };
    call(remote::BoardInterfaceName, QStringLiteral("SetRoute"), {QStringLiteral("12"), QString()});
    // Read straight from the board's data, this proves that the call took effect, which an answer
    // alone would not.
    if (owner.data.RowCount != 5) {
        std::fprintf(stderr, "bench_remotestep: route 12 did not load\n");
        return 1;
    }

    QPushButton *forward = control<QPushButton>(owner.panel, "Command2", 1);
    QPushButton *back = control<QPushButton>(owner.panel, "Command2", 0);
    // One round is two steps, and processEvents() puts the work they queued into the same time.
    const double clicked = bench::medianNs([&] {
        forward->click();
        back->click();
        QCoreApplication::processEvents();
    });
    const double remote = bench::medianNs([&] {
        call(remote::BoardInterfaceName, QStringLiteral("Next"));
        call(remote::BoardInterfaceName, QStringLiteral("Back"));
    });
    // Two reads match the two calls of a round above, so the gap between both figures is what the
    // step handlers cost.
    const double roundTrip = bench::medianNs([&] {
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {remote::BoardInterfaceName, QStringLiteral("Row")});
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {remote::BoardInterfaceName, QStringLiteral("Row")});
    });
    // The medians are in nanoseconds: 50000 is printed as 50.0 us.
    std::printf("two steps clicked:            %9.1f us (baseline)\n", clicked / 1000);
    std::printf("two steps over the bus:       %9.1f us  %5.2f x the clicks\n", remote / 1000, remote / clicked);
    std::printf("two property reads (bus only): %8.1f us  %5.2f x the clicks\n", roundTrip / 1000, roundTrip / clicked);
    return 0;
}
