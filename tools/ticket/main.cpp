// The ticket plug-in companion.
//
//   ticket check FILE
//       prints the property lines and the comment, or why the file is not a
//       valid plug-in (with its line and column or its place), exit code 1.
//       Warns (and still succeeds) when the ticket is larger than the
//       preview or names a font that is not installed.
//   ticket draw FILE [OUT.png] [--pdf OUT.pdf] [--stop NAME] [--date TEXT]
//       [--time TEXT] [--route N] [--ticket N] [--row N] [--company N]
//       [--scale N]
//       writes the ticket one stop would draw: today, now and a sample stop
//       unless told otherwise; as a picture, or as a PDF page of the
//       ticket's size on paper at 600 dpi. Warns of what the ticket could not
//       show (a route above its highest, a bar code box left empty).

#include "host/fonts.h"
#include "plugin/plginfo.h"
#include "plugin/qv4host.h"
#include "plugin/renderer.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

void print(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

int fail(const QString &text)
{
    std::fprintf(stderr, "ticket: %s\n", text.toUtf8().constData());
    return 1;
}

void warn(const QString &text)
{
    std::fprintf(stderr, "ticket: warning: %s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    host::installFontSubstitutions();

    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Checks a ticket plug-in (*.4SP) and draws its ticket."));
    cl.addHelpOption();
    cl.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check or draw"));
    cl.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the plug-in"));
    cl.addPositionalArgument(QStringLiteral("out"), QStringLiteral("draw: the PNG picture to write"),
                             QStringLiteral("[out]"));
    const QDateTime now = QDateTime::currentDateTime();
    const QCommandLineOption stop(QStringLiteral("stop"), QStringLiteral("the stop name"), QStringLiteral("name"),
                                  QStringLiteral("市役所前"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("the date text (today, mm-dd-yyyy)"),
                                  QStringLiteral("text"), now.date().toString(QStringLiteral("MM-dd-yyyy")));
    const QCommandLineOption time(QStringLiteral("time"), QStringLiteral("the time text (now, hh:mm:ss)"),
                                  QStringLiteral("text"), now.time().toString(QStringLiteral("HH:mm:ss")));
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("the route number"), QStringLiteral("n"),
                                   QStringLiteral("12"));
    const QCommandLineOption ticket(QStringLiteral("ticket"), QStringLiteral("the ticket number (整理券番号)"),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption row(QStringLiteral("row"), QStringLiteral("the row of the stop, from 1"),
                                 QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("the company index, -1 for none"),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("pixels per ticket pixel (1 to 8)"),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("draw: also (or only) write the ticket as a PDF page of its size"),
                                 QStringLiteral("file"));
    cl.addOptions({stop, date, time, route, ticket, row, company, scale, pdf});
    cl.process(app);

    const QStringList args = cl.positionalArguments();
    if (args.size() < 2)
        cl.showHelp(2);
    const QString command = args[0], file = args[1];
    plugin::Qv4Host host;

    if (command == QLatin1String("check") && args.size() == 2) {
        const plugin::PluginError error = host.check(file);
        if (!error.reason.isEmpty())
            return fail(QStringLiteral("%1: not a valid plug-in: %2").arg(file, error.toString()));
        plugin::PlgInfo info{};
        host.Qv4_GetPlgInfo(file, info);
        print(QStringLiteral("%1 × %2 pixels").arg(info.width).arg(info.height));
        for (const QString &line : plugin::propertyLines(info))
            print(line);
        const auto r = host.renderer(file);
        if (!r->plugin().companies.isEmpty())
            print(QStringLiteral("社名: ") + r->plugin().companies.join(QStringLiteral(", ")));
        print(QString());
        print(r->plugin().comment);
        for (const QString &w : plugin::ticketWarnings(r->plugin()))
            warn(w);
        return 0;
    }
    const bool toPdf = cl.isSet(pdf);
    if (command != QLatin1String("draw") || args.size() > 3 || (args.size() == 2 && !toPdf))
        cl.showHelp(2);

    auto number = [&](const QCommandLineOption &o, qint64 lo, qint64 hi, qint64 &out) {
        bool ok = false;
        out = cl.value(o).toLongLong(&ok);
        return ok && out >= lo && out <= hi;
    };
    qint64 routeN, ticketN, rowN, companyN, scaleN;
    if (!number(route, 0, 2147483647, routeN) || !number(ticket, -32768, 32767, ticketN)
        || !number(row, -32768, 32767, rowN) || !number(company, -32768, 32767, companyN)
        || !number(scale, 1, 8, scaleN))
        return fail(QStringLiteral("a number is out of its range (see --help)"));

    const auto renderer = host.renderer(file);
    if (!renderer)
        return fail(QStringLiteral("%1: not a valid plug-in: %2").arg(file, host.check(file).toString()));
    const plugin::TicketPlugin &t = renderer->plugin();
    const plugin::TicketArgs drawn{cl.value(stop),  cl.value(date), cl.value(time),  qint32(routeN),
                                   qint16(ticketN), qint16(rowN),   qint16(companyN)};
    if (args.size() == 3) {
        QImage out(int(t.width * scaleN), int(t.height * scaleN), QImage::Format_RGB32);
        out.fill(Qt::white);
        {
            QPainter p(&out);
            p.scale(double(scaleN), double(scaleN));
            renderer->draw(p, drawn);
        }
        if (!out.save(args[2], "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(args[2]));
    }
    if (toPdf) {
        QString why;
        if (!renderer->writePdf(cl.value(pdf), drawn, &why))
            return fail(why);
        print(QStringLiteral("PDF page: %1 × %2 mm at %3 dpi")
                  .arg(t.sizeMm.width(), 0, 'f', 1)
                  .arg(t.sizeMm.height(), 0, 'f', 1)
                  .arg(plugin::PrintDpi));
    }
    for (const QString &note : renderer->notes())
        warn(note);
    for (const QString &data : renderer->barcodeData(drawn))
        print(QStringLiteral("bar code: ") + data);
    return 0;
}
