// The simulator's start-up as the executable runs it, reporting on stdout the
// moment both of its windows have painted. Started by bench_startup. Built
// twice: with a silent sound output, and (BENCH_REAL_AUDIO) with the audio
// device the executable opens.

#include "paintwatch.h"

#include "app/owner.h"
#include "host/fonts.h"
#include "host/qttexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    host::loadFontConfiguration();
    QApplication qapp(argc, argv);
    host::installJapaneseQtTexts(qapp);
    host::setUpFonts();
    app::Services services;
#ifndef BENCH_REAL_AUDIO
    services.soundOptions.output = sound::EngineOptions::Output::Null;
#endif
    app::Owner sim(std::move(services));
    PaintWatch watch({&sim.board, &sim.panel});
    sim.start();
    return qapp.exec();
}
