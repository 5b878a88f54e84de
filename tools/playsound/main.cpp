// Plays sound files through the program's own sound path, one after another,
// and says where the sound went. A quick check of a machine's audio:
//   playsound examples/sounds/pinpon.wav
#include "sound/engine.h"
#include "sound/mdlsndapi.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays sound files on a channel, waiting for each."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("WAV, MP3 or MIDI files"));
    const QCommandLineOption channel(QStringLiteral("channel"), QStringLiteral("S1 to S4"), QStringLiteral("name"),
                                     QStringLiteral("S1"));
    const QCommandLineOption null(QStringLiteral("null"),
                                  QStringLiteral("Use the null output even when a device opens."));
    const QCommandLineOption capture(QStringLiteral("capture"),
                                     QStringLiteral("With --null: write the mix to this WAV file."),
                                     QStringLiteral("file"));
    parser.addOptions({channel, null, capture});
    parser.process(app);

    sound::EngineOptions options;
    if (parser.isSet(null) || parser.isSet(capture))
        options.output = sound::EngineOptions::Output::Null;
    options.capturePath = parser.value(capture);
    sound::Engine engine(options);
    // The device opens on a thread of its own; say where sound goes once it is settled.
    engine.waitForDevice();
    std::printf("output: %s\n", qPrintable(engine.outputName()));
    if (!engine.hasDevice() && !engine.deviceError().isEmpty())
        std::printf("no device: %s\n", qPrintable(engine.deviceError()));

    sound::mdlSndAPI snd(engine);
    int failed = 0;
    for (const QString &file : parser.positionalArguments()) {
        QString error;
        const sound::PcmPtr pcm = engine.load(file, &error);
        if (!pcm) {
            std::printf("%s: cannot play (%s)\n", qPrintable(file), qPrintable(error));
            ++failed;
            continue;
        }
        std::printf("%s: %.2f s\n", qPrintable(file), pcm->seconds());
        snd.PlaySoundFile(QFileInfo(file).absoluteFilePath(), parser.value(channel), -1, 0);
    }
    snd.CloseAllSounds();
    return failed ? 1 : 0;
}
