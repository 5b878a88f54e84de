// The simulator's start-up as the executable runs it, reporting on stdout the
// moment both of its windows have painted. Started by bench_startup.

#include "paintwatch.h"

#include "app/simulator.h"
#include "host/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    host::installFontSubstitutions();
    sound::EngineOptions quiet;
    quiet.output = sound::EngineOptions::Output::Null;
    app::Simulator sim(quiet);
    PaintWatch watch({&sim.owner.board, &sim.owner.panel});
    sim.start();
    return qapp.exec();
}
