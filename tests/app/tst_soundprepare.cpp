// A MIDI file named in the options has the synthesiser made ready on the
// sound engine's loader before the first play, so that the play never waits
// for it; a WAV file named there loads no synthesiser.
#include "app/owner.h"
#include "sound/engine.h"
#include "sound/midi.h"
#include "support/control.h"
#include "support/messagebox.h"
#include "support/pause.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using support::control;

namespace {

bool synthesiserLoaded()
{
    void *h = dlopen(QFile::encodeName(sound::defaultSynthLibrary()).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

QByteArray phrase()
{
    // One quarter note at 120 a minute.
    return QByteArray::fromHex("4d546864000000060000000101e0"
                               "4d54726b0000000d00903c40836000803c4000ff2f00");
}

} // namespace

class TestSoundPrepare : public QObject
{
    Q_OBJECT

private slots:
    void namedMidiFileReadiesTheSynthesiser()
    {
        if (sound::systemSoundFont().isEmpty())
            QSKIP("no General MIDI soundfont installed");
        QVERIFY2(!synthesiserLoaded(), "nothing in this process has loaded it yet");
        QTemporaryDir dir;
        const QString wav = dir.filePath("chime.wav"), mid = dir.filePath("chime.mid");
        QFile w(wav), m(mid);
        QVERIFY(w.open(QIODevice::WriteOnly) && w.write("RIFF") == 4);
        QVERIFY(m.open(QIODevice::WriteOnly) && m.write(phrase()) > 0);
        w.close();
        m.close();

        host::RecordingMessageBoxService boxes;
        host::InstantPause pause;
        app::Services services;
        services.boxes = &boxes;
        services.pause = &pause;
        services.soundOptions.output = sound::EngineOptions::Output::Null;
        services.settingsPath = dir.filePath("none.in4");
        app::Owner owner(std::move(services));
        sound::Engine *engine = owner.soundEngine();
        QVERIFY(engine);

        // In the options as the settings file or the user puts them there.
        control<QLineEdit>(owner.options, "txtSelectSound", 7)->setText(wav);
        QCoreApplication::processEvents();
        engine->waitForLoads();
        QVERIFY(!synthesiserLoaded());

        control<QLineEdit>(owner.options, "txtSelectSound", 8)->setText(mid);
        QCoreApplication::processEvents();
        engine->waitForLoads();
        QVERIFY(synthesiserLoaded());
    }
};

QTEST_MAIN(TestSoundPrepare)
#include "tst_soundprepare.moc"
