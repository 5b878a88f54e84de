// Speaks a text, or one announcement of an announcement file, through the
// program's own speech path, and says which engine and voice spoke it:
//   speak 次は、市役所前です。
//   speak --file examples/1tp.csv --line 2
//   speak --null --capture out.wav 終点、駅前です。
#include "sound/engine.h"
#include "sound/openjtalk.h"
#include "sound/tapefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

// Takes the text from the command line or from one record of an announcement file, hands it to the
// speech engine, then runs the Qt event loop while a timer polls for the end of speech. The sound
// engine has to exist before the speech engine, which is created on top of it. The exit code is 2
// for unusable input, 1 when speech is unavailable or nothing was spoken, and 0 after speaking.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Speaks a text with the announcements' speech engine."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("the words to speak"));
    const QCommandLineOption null(QStringLiteral("null"),
                                  QStringLiteral("Use the null output even when a device opens."));
    const QCommandLineOption capture(QStringLiteral("capture"),
                                     QStringLiteral("With --null: write the mix to this WAV file."),
                                     QStringLiteral("file"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("An announcement file (*tp.csv)."),
                                  QStringLiteral("csv"));
    const QCommandLineOption line(QStringLiteral("line"), QStringLiteral("With --file: the announcement to speak."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({null, capture, file, line});
    parser.process(app);

    // Separate arguments are rejoined with single spaces, so unquoted text works; with --file this
    // value is replaced below.
    QString text = parser.positionalArguments().join(QLatin1Char(' '));
    if (parser.isSet(file)) {
        QFile f(parser.value(file));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(f.fileName()), qPrintable(f.errorString()));
            return 2;
        }
        const sound::TapeFileContents contents = sound::readTapeFile(f);
        if (!contents.error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(f.fileName()), qPrintable(contents.error));
            return 2;
        }
        const int n = parser.value(line).toInt();
        if (n < 1 || n > contents.records.size()) {
            std::fprintf(stderr, "%s has no announcement %d\n", qPrintable(f.fileName()), n);
            return 2;
        }
        const sound::TapeRecord &rec = contents.records[n - 1];
        text = rec.TapeText;
        std::printf("announcement %d: %s (LinkFlag %d, ChimeFlag %d)\n", n, qPrintable(text), rec.LinkFlag,
                    rec.ChimeFlag);
    }
    // Also catches a chosen announcement whose text is empty. showHelp() ends the process and does
    // not return.
    if (text.isEmpty())
        parser.showHelp(2);

    sound::EngineOptions options;
    // --capture implies the null output, even without --null.
    if (parser.isSet(null) || parser.isSet(capture))
        options.output = sound::EngineOptions::Output::Null;
    options.capturePath = parser.value(capture);
    sound::Engine engine(options);
    engine.waitForDevice();
    std::printf("output: %s\n", qPrintable(engine.outputName()));

    QString why;
    auto speech = sound::OpenJTalkEngine::create(engine, sound::OpenJTalkSetup::defaults(), &why);
    if (!speech) {
        std::printf("speech: 音合使用不可 (%s)\n", qPrintable(why));
        return 1;
    }
    const sound::VoiceSettings voice = speech->settings();
    std::printf("engine: Open JTalk (%s)\n", qPrintable(speech->program()));
    std::printf("voice: %s (speed %.2f, pitch %+.1f, volume %d%%)\n", qPrintable(voice.voice), voice.speed, voice.pitch,
                voice.volume);

    speech->speak(text);
    QTimer poll;
    // The lambda holds main's locals by reference, which works because it runs inside app.exec()
    // below, while they are all alive.
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (speech->isSpeaking())
            return;
        const auto t = speech->lastTiming();
        // A time still at its clock's epoch means no first sample was recorded, so the timings
        // below would be meaningless.
        if (t.firstSamples.time_since_epoch().count() == 0) {
            std::printf("nothing was spoken\n");
            app.exit(1);
            return;
        }
        std::printf("synthesis of the first piece: %.0f ms; first samples %.0f ms after the text was handed over\n",
                    t.synthesisMs, std::chrono::duration<double, std::milli>(t.firstSamples - t.handedOver).count());
        app.exit(0);
    });
    // Polling every 20 ms means the end of speech is noticed up to about 20 ms late.
    poll.start(20);
    const int rc = app.exec();
    // The loop has ended, so the timer can no longer reach the emptied pointer; the speech engine
    // goes before the sound engine it was created with.
    speech.reset();
    return rc;
}
