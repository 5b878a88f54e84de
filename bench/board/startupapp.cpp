// The simulator's start-up as the executable runs it, reporting on stdout the
// moment both of its windows have painted. Started by bench_startup. Built
// twice: with a silent sound output, and (BENCH_REAL_AUDIO) with the audio
// device the executable opens.

#include "paintwatch.h"

#include "app/simulator.h"
#include "host/fonts.h"
#include "host/qttexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    host::loadFontConfiguration();
    QApplication qapp(argc, argv);
    host::installJapaneseQtTexts(qapp);
    host::setUpFonts();
    sound::EngineOptions sound;
#ifndef BENCH_REAL_AUDIO
    sound.output = sound::EngineOptions::Output::Null;
#endif
    app::Simulator sim(sound);
    PaintWatch watch({&sim.owner.board, &sim.owner.panel});
    sim.start();
    return qapp.exec();
}
