/*
 * Reads the program's own options in two passes, one before the application object exists and one
 * after. The first looks only for help and version and ends the run when it finds either. The
 * second checks the scale, screen number and instance name and returns them in a CommandLine; the
 * edit path is taken as given. Both passes set up their parser through describe(), so the help
 * text and the accepted options stay the same.
 */
#include "commandline.h"

#include "board/boardview.h"
#include "host/qttexts.h"
#include "remote/busnames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

const QString BoardScaleOption = QStringLiteral("board-scale");
const QString BoardScreenOption = QStringLiteral("board-screen");
const QString InstanceOption = QStringLiteral("instance");

void describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(FAREBOARD_VERSION));
    parser.setApplicationDescription(QStringLiteral("バスの運賃表示器のシミュレーター"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({BoardScaleOption, QStringLiteral("表示器を S 倍の大きさで表示します（1～8、0.5刻み）。"),
                      QStringLiteral("S")});
    parser.addOption(
        {BoardScreenOption, QStringLiteral("表示器を画面 N（0から）の全画面に表示します。"), QStringLiteral("N")});
    // This name is spelled out again where checkCommandLine() reads the value, so a rename has to
    // change both places.
    parser.addOption({QStringLiteral("edit"),
                      QStringLiteral("運賃データ FILE を編集します（ないときは新しく作ります）。"),
                      QStringLiteral("FILE")});
    parser.addOption({InstanceOption,
                      QStringLiteral("セッションバスで org.fareboard274.Board.NAME を名乗ります"
                                     "（複数の表示器を外から操作するとき）。"),
                      QStringLiteral("NAME")});
}

// Ends the process through std::exit, which does not unwind the stack: destructors of locals in
// the callers, the application object in main() included, do not run.
[[noreturn]] void refuse(const QString &message)
{
    std::fputs(qPrintable(QCoreApplication::applicationName() + QStringLiteral(": ") + message + QLatin1Char('\n')),
               stderr);
    std::exit(EXIT_FAILURE);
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
    // The first match in this order wins, so "--help --version" prints the version. The short
    // forms count too: -h sets "help".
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
    // Only the program name and the one option found are passed on, so a toolkit option such as
    // -platform cannot be rejected here as unknown. With argc 0, value(0) gives an empty string
    // instead of reading past the end.
    answer.process(QStringList{args.value(0), asked}); // prints and ends the program
}

CommandLine checkCommandLine(QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    CommandLine asked;
    if (parser.isSet(BoardScaleOption)) {
        const QString text = parser.value(BoardScaleOption);
        asked.boardScale = board::parseBoardScale(text);
        if (!asked.boardScale)
            refuse(QStringLiteral("--board-scale %1: 倍率は 1 から 8 まで、0.5 刻みで指定してください。").arg(text));
    }
    if (parser.isSet(BoardScreenOption)) {
        const QString text = parser.value(BoardScreenOption);
        bool ok = false;
        const int screen = text.toInt(&ok);
        // A failed toInt() returns 0, which is a valid screen, so "abc" is caught only by ok,
        // while -1 converts and is caught by the range. There is no upper limit here: Owner looks
        // the screen up later and keeps the board a window when it is not connected.
        if (!ok || screen < 0)
            refuse(QStringLiteral("--board-screen %1: 画面の番号は 0 以上の整数で指定してください。").arg(text));
        asked.boardScreen = screen;
    }
    asked.editPath = parser.value(QStringLiteral("edit"));
    if (parser.isSet(InstanceOption)) {
        asked.instance = parser.value(InstanceOption);
        if (!remote::isValidInstanceName(asked.instance))
            refuse(QStringLiteral("--instance %1: 名前は英数字と _ と - だけで、数字で始まらないものにしてください。")
                       .arg(asked.instance));
    }
    return asked;
}

} // namespace app
