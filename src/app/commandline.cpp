#include "commandline.h"

#include "host/qttexts.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace app {

namespace {

void describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(FAREBOARD_VERSION));
    parser.setApplicationDescription(QStringLiteral("バスの運賃表示器のシミュレーター"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("edit"),
                                        QStringLiteral("運賃データ FILE を編集します(ないときは新しく作ります)。"),
                                        QStringLiteral("FILE")));
}

} // namespace

void answerHelpOrVersion(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser first;
    describe(first);
    // The toolkit's options are unknown here; only ours are looked at.
    first.parse(args);
    QString asked;
    for (const char *option : {"version", "help", "help-all"})
        if (asked.isEmpty() && first.isSet(QLatin1String(option)))
            asked = QStringLiteral("--") + QLatin1String(option);
    if (asked.isEmpty())
        return;
    // Described again once Qt's Japanese texts are in, for the help's own words.
    QCoreApplication app(argc, argv);
    host::installJapaneseQtTexts(app);
    QCommandLineParser answer;
    describe(answer);
    answer.process(QStringList{args.value(0), asked}); // prints and ends the program
}

CommandLine checkCommandLine(QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    return {parser.value(QStringLiteral("edit"))};
}

} // namespace app
