// 274ctl: the board driven from a shell, through its interface on the
// session bus. Each command presses one of the control panel's buttons.

#include "host/qttexts.h"
#include "remote/busnames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

// A route setting waits for its lamp test, and a call for the one before it.
constexpr int CallTimeoutMs = 60000;

// The exit codes promised in the --help text, so scripts depend on the numbers. The enum is
// unscoped so that the values convert to the int that main returns.
enum Exit { Done = 0, Refused = 1, Usage = 2 };

// Taken from the running executable, so messages and the hint to --help name the file as it is
// installed. Needs the QCoreApplication to exist.
QString program()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Prints the reason and hands back the exit code, so that a caller can report and leave in one
// return statement. Without a code given it means a refusal by the board or a board out of reach.
int fail(const QString &message, int code = Refused)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(program()), qPrintable(message));
    return code;
}

// For mistakes in the command line, which end with 2. The arg() applies to the added hint alone:
// message may hold words the user typed, and a "%1" among them must stay as it is.
int usage(const QString &message)
{
    return fail(message + QStringLiteral("（%1 --help で使い方を表示します）").arg(program()), Usage);
}

// Writes UTF-8 whatever the locale is. The flush matters for watch: stdout into a pipe is buffered
// in blocks, and a reader would otherwise get a stop's line long after the stop was shown.
void print(const QString &line)
{
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

// The board's StopChanged, as a Qt signal.
class BoardProxy : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    BoardProxy(const QString &service, const QDBusConnection &bus, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, remote::BoardObjectPath, qPrintable(remote::BoardInterfaceName), bus, parent)
    { }

signals:
    // QtDBus matches the bus signal by this name and these parameter types, so both must stay as
    // the board sends them: short is D-Bus's 16-bit integer, and an int here would not match.
    void StopChanged(short row, const QString &name);
};

// One board on the session bus: its service name and the connection used to reach it. Ask
// unreachable() first, as main does, for a plain reason; a board that ends after that still shows
// up as an error reply from call().
class Board
{
public:
    Board(const QString &service) : m_service(service), m_bus(remote::sessionBus()) { }

    // Empty when the board can be called; else why not.
    QString unreachable() const
    {
        // Must come first, since without a connection there may be no interface() to ask.
        if (!m_bus.isConnected())
            return QStringLiteral("セッションバスにつながりません: %1").arg(m_bus.lastError().message());
        if (!m_bus.interface()->isServiceRegistered(m_service))
            return QStringLiteral("表示器が動いていません（セッションバスに %1 がありません）。").arg(m_service);
        return {};
    }

    // Blocks until the board answers, an error arrives or the time runs out; the last two both
    // come back as a message of type ErrorMessage, which the caller must check before reading
    // arguments. The interface is a parameter because status() asks the standard Properties
    // interface, not the board's own.
    QDBusMessage call(const QString &iface, const QString &member, const QVariantList &args = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(m_service, remote::BoardObjectPath, iface, member);
        m.setArguments(args);
        return m_bus.call(m, QDBus::Block, CallTimeoutMs);
    }

    const QString &service() const { return m_service; }
    const QDBusConnection &bus() const { return m_bus; }

private:
    QString m_service;
    QDBusConnection m_bus;
};

// A board's error as the shell is told it: a press refused with its reason,
// or no answer in time, when a box or the options are open on the panel.
int failWith(const QDBusMessage &reply)
{
    // The name D-Bus gives to a call without an answer in time. The press is not withdrawn by
    // that, so the message says it will still be carried out once the board is free.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return fail(QStringLiteral("表示器が答えません（操作盤で箱か設定画面が開いたままかもしれません）。"
                                   "操作は表示器が空いたときに行われます。"));
    return fail(reply.errorMessage());
}

// For methods whose reply carries nothing to look at: whatever is not an error counts as done.
int answer(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? failWith(reply) : Done;
}

// Sends one button press. The types inside args must be those the board's method takes, as they
// decide the D-Bus signature of the call.
int press(const Board &board, const QString &member, const QVariantList &args = {})
{
    return answer(board.call(remote::BoardInterfaceName, member, args));
}

// Apart from press() because a refused route comes back as an ordinary reply, holding false and
// the reason, and not as a D-Bus error. args[0] is the command word, args[1] the route; value(2)
// gives an empty text when no section was typed.
int setRoute(const Board &board, const QStringList &args)
{
    const QDBusMessage reply =
        board.call(remote::BoardInterfaceName, QStringLiteral("SetRoute"), {args[1], args.value(2)});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failWith(reply);
    const QList<QVariant> out = reply.arguments();
    // Checked before out[0] and out[1] are read, in case the service answers in another form.
    if (out.size() != 2)
        return fail(QStringLiteral("表示器の答えが読めません"));
    // The text is used only when the flag is false; it then becomes the message on stderr, with
    // exit code 1.
    return out[0].toBool() ? Done : fail(out[1].toString());
}

// A command of the shell: the board's method it calls, and the words its one
// argument may be (none when it takes none).
struct Command
{
    // The word typed in the shell, compared exactly, capitals included.
    QString name;
    // Empty for status and watch, which main handles before it would call a member.
    QString member;
    QStringList words;
    bool onOff = false; // the word goes to the board as true or false
};

// Built once and returned by reference, so that iterators from separate calls belong to the same
// list; the search in main relies on that. A new command also needs a line in the --help text, and
// a branch in main if it does more than press a button.
const QList<Command> &commands()
{
    const QStringList onOff = {QStringLiteral("on"), QStringLiteral("off")};
    static const QList<Command> all = {{QStringLiteral("route"), QStringLiteral("SetRoute"), {}},
                                       {QStringLiteral("next"), QStringLiteral("Next"), {}},
                                       {QStringLiteral("back"), QStringLiteral("Back"), {}},
                                       {QStringLiteral("announce"),
                                        QStringLiteral("Announce"),
                                        {QStringLiteral("next"), QStringLiteral("back"), QStringLiteral("stop")}},
                                       {QStringLiteral("late-night"), QStringLiteral("SetLateNight"), onOff, true},
                                       {QStringLiteral("clear"), QStringLiteral("SetDisplayCleared"), onOff, true},
                                       {QStringLiteral("backlight"),
                                        QStringLiteral("SetBacklight"),
                                        {QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")}},
                                       {QStringLiteral("status"), {}, {}},
                                       {QStringLiteral("watch"), {}, {}}};
    return all;
}

// Empty when the command's arguments are right; else what is wrong.
QString wrongArguments(const Command &c, const QStringList &args)
{
    // Has to come before the general cases: route has no fixed words, so the last line would
    // refuse its arguments.
    if (c.name == QLatin1String("route"))
        return args.size() == 2 || args.size() == 3 ? QString()
                                                    : QStringLiteral("route には系統と、あれば区間を付けます");
    // The count includes the command word: "backlight on1" has size 2. "backlight on" is refused
    // with the list off, on1, on2.
    if (!c.words.isEmpty())
        return args.size() == 2 && c.words.contains(args[1])
            ? QString()
            : QStringLiteral("%1 には %2 のどれかを付けます").arg(c.name, c.words.join(QStringLiteral(", ")));
    return args.size() == 1 ? QString() : QStringLiteral("%1 には引数がありません").arg(c.name);
}

// An array inside a property map usually arrives as a QDBusArgument still to be unpacked; a value
// already converted to QList<short> is read directly. A missing property gives an empty list.
QList<int> fareList(const QVariant &v)
{
    QList<int> out;
    if (v.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            // Must be a short, the array's element type on the bus; the list is widened to int
            // afterwards for printing.
            short f = 0;
            arg >> f;
            out << f;
        }
        arg.endArray();
    } else {
        for (short f : v.value<QList<short>>())
            out << f;
    }
    return out;
}

int status(const Board &board, bool json)
{
    // A single GetAll brings all the values in one reply, where separate calls could straddle a
    // change of stop.
    const QDBusMessage reply = board.call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                                          {remote::BoardInterfaceName});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failWith(reply);
    // value(0) stands in for a missing argument with an invalid QVariant, which gives an empty
    // map. A property that is absent then prints as an empty text, 0 or off, without an error.
    const QVariantMap p = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const QList<int> fares = fareList(p.value(QStringLiteral("Fares")));
    if (json) {
        QJsonArray fareArray;
        for (int f : fares)
            fareArray << f;
        // The keys are what scripts read, so they are spelled out here independently of the
        // property names. Numbers and flags keep their JSON types.
        const QJsonObject o{{QStringLiteral("route"), p.value(QStringLiteral("Route")).toString()},
                            {QStringLiteral("section"), p.value(QStringLiteral("Section")).toInt()},
                            {QStringLiteral("row"), p.value(QStringLiteral("Row")).toInt()},
                            {QStringLiteral("rowCount"), p.value(QStringLiteral("RowCount")).toInt()},
                            {QStringLiteral("stopName"), p.value(QStringLiteral("StopName")).toString()},
                            {QStringLiteral("fares"), fareArray},
                            {QStringLiteral("lateNight"), p.value(QStringLiteral("LateNight")).toBool()},
                            {QStringLiteral("displayCleared"), p.value(QStringLiteral("DisplayCleared")).toBool()},
                            {QStringLiteral("backlight"), p.value(QStringLiteral("Backlight")).toString()},
                            {QStringLiteral("speechAvailable"), p.value(QStringLiteral("SpeechAvailable")).toBool()}};
        // Compact keeps the object on a single line, so output can be read line by line, as with
        // watch.
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        return Done;
    }
    // The same words that late-night and clear accept, so a state read here can be typed back.
    auto onOff = [&p](const char *name) {
        return p.value(QLatin1String(name)).toBool() ? QStringLiteral("on") : QStringLiteral("off");
    };
    QStringList fareTexts;
    for (int f : fares)
        fareTexts << QString::number(f);
    print(QStringLiteral("系統: %1").arg(p.value(QStringLiteral("Route")).toString()));
    print(QStringLiteral("区間: %1").arg(p.value(QStringLiteral("Section")).toInt()));
    // The stop's name is filled in last: a "%1" inside a name is then not taken for a placeholder
    // by a later arg().
    print(QStringLiteral("停留所: %1/%2 %3")
              .arg(p.value(QStringLiteral("Row")).toInt())
              .arg(p.value(QStringLiteral("RowCount")).toInt())
              .arg(p.value(QStringLiteral("StopName")).toString()));
    print(QStringLiteral("運賃: %1").arg(fareTexts.join(u' ')));
    print(QStringLiteral("深夜料金: %1").arg(onOff("LateNight")));
    print(QStringLiteral("表示消去: %1").arg(onOff("DisplayCleared")));
    print(QStringLiteral("バックライト: %1").arg(p.value(QStringLiteral("Backlight")).toString()));
    print(QStringLiteral("音声合成: %1").arg(onOff("SpeechAvailable")));
    return Done;
}

// One line for each stop shown until interrupted, or until the board ends.
int watch(QCoreApplication &app, const Board &board, bool json)
{
    // Listening starts before the check further down, and what arrives meanwhile waits for the
    // event loop. Checking first would leave a gap in which the board could end unnoticed and
    // watch would wait forever.
    BoardProxy proxy(board.service(), board.bus());
    QObject::connect(&proxy, &BoardProxy::StopChanged, &proxy, [json](short row, const QString &name) {
        if (json)
            print(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("name"), name}})
                    .toJson(QJsonDocument::Compact)));
        else
            print(QStringLiteral("%1\t%2").arg(row).arg(name));
    });
    QDBusServiceWatcher gone(board.service(), board.bus(), QDBusServiceWatcher::WatchForUnregistration);
    // The handler below holds a reference to this variable, which lives until the event loop has
    // ended.
    int code = Done;
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &app, [&app, &code] {
        code = fail(QStringLiteral("表示器が終了しました。"));
        app.exit(code);
    });
    // The board may have ended before the watch began.
    if (const QString why = board.unreachable(); !why.isEmpty())
        return fail(why);
    // The result is not needed: the handler that ends the loop has put the same number in code.
    app.exec();
    return code;
}

} // namespace

// Checks run from the command line outwards: words and options first, ending with 2, and only then
// the bus, ending with 1. A mistyped command is therefore reported as such even when no board is
// running.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(FAREBOARD_VERSION));
    // Installed before the parser is used, because the parser's own messages and help headings are
    // among Qt's texts.
    host::installJapaneseQtTexts(app);
    // Makes the list of 16-bit numbers known to QtDBus, the type in which fareList() may find the
    // fares.
    qDBusRegisterMetaType<QList<short>>();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("運賃表示器をセッションバスから操作します。コマンドは操作盤のボタンを押します。\n"
                       "\n"
                       "コマンド:\n"
                       "  route 系統 [区間]       系統・区間を入れてリセット（ランプテストの後に最初の停留所）\n"
                       "  next                        データ送り\n"
                       "  back                        データ戻し\n"
                       "  announce next|back|stop     放送 送り / 戻し / ■\n"
                       "  late-night on|off           深夜料金\n"
                       "  clear on|off                表示消去\n"
                       "  backlight off|on1|on2       バックライト\n"
                       "  status                      系統、停留所、停留所名、運賃などを表示（--json で JSON）\n"
                       "  watch                       停留所が変わるたびに「番号<TAB>停留所名」を1行（中断するまで）\n"
                       "\n"
                       "終了コード: 0 成功、1 断られた（理由を標準エラーに）・表示器が動いていない、2 使い方の誤り"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption instance(QStringLiteral("instance"),
                                      QStringLiteral("--instance NAME で起動した表示器を操作する"),
                                      QStringLiteral("NAME"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("status と watch を JSON で出力する"));
    parser.addOption(instance);
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("コマンド"), QStringLiteral("上のコマンドのどれか"),
                                 QStringLiteral("コマンド [引数...]"));
    // Handles --help and --version by itself, printing and ending the process, so nothing below
    // runs for them.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(QStringLiteral("コマンドがありません"));
    // Empty without --instance, and then passed to serviceName() as it is. isSet() tells that case
    // from a name typed as an empty text, which has to pass the check like others.
    const QString name = parser.value(instance);
    if (parser.isSet(instance) && !remote::isValidInstanceName(name))
        return usage(QStringLiteral("--instance の名前「%1」は使えません").arg(name));

    const auto command =
        std::find_if(commands().cbegin(), commands().cend(), [&args](const Command &c) { return c.name == args[0]; });
    if (command == commands().cend())
        return usage(QStringLiteral("「%1」というコマンドはありません").arg(args[0]));
    // From here on the number of arguments is known to suit the command; setRoute() and the last
    // call below index args[1] without looking again.
    if (const QString wrong = wrongArguments(*command, args); !wrong.isEmpty())
        return usage(wrong);

    const Board board(remote::serviceName(name));
    if (const QString why = board.unreachable(); !why.isEmpty())
        return fail(why);

    // route, status and watch go first: their word lists are empty too, and they would otherwise
    // fall into the plain press meant for next and back.
    if (command->name == QLatin1String("route"))
        return setRoute(board, args);
    if (command->name == QLatin1String("status"))
        return status(board, parser.isSet(json));
    if (command->name == QLatin1String("watch"))
        return watch(app, board, parser.isSet(json));
    if (command->words.isEmpty())
        return press(board, command->member);
    // The board's method takes either a flag or a text, and the variant's type decides which is
    // sent: "late-night on" calls SetLateNight with true, "backlight on1" calls SetBacklight with
    // the text on1.
    return press(board, command->member,
                 {command->onOff ? QVariant(args[1] == QLatin1String("on")) : QVariant(args[1])});
}

#include "main.moc"
