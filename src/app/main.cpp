#include "app/simulator.h"
#include "host/fonts.h"

#include <QApplication>

namespace {
// TEMPORARY until the sound player lands.
class NoSound : public panel::SoundOut
{
public:
    void PlaySoundFile(const QString &, const QString &, bool, int) override {}
    void CloseAllSounds() override {}
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();
    NoSound sound;
    app::Simulator sim(sound);
    sim.start();
    return app.exec();
}
