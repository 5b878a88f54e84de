#include "commandline.h"

#include "host/qttexts.h"
#include "remote/busnames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

QCommandLineOption instanceOption()
{
    return QCommandLineOption(QStringLiteral("instance"),
                              QStringLiteral("セッションバスで org.fareboard274.Board ではなく "
                                             "org.fareboard274.Board.<名前> を名乗る（複数の表示器を外から操作するとき）"),
                              QStringLiteral("名前"));
}

void describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(FAREBOARD_VERSION));
    parser.setApplicationDescription(QStringLiteral("バスの運賃表示器のシミュレーター"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(instanceOption());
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
    CommandLine line;
    line.instance = parser.value(instanceOption());
    if (parser.isSet(instanceOption()) && !remote::isValidInstanceName(line.instance)) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("--instance の名前「%1」は使えません: 英数字と _ と - だけで、"
                                               "数字で始まらない名前にしてください。")
                                    .arg(line.instance)));
        std::exit(1);
    }
    return line;
}

} // namespace app
