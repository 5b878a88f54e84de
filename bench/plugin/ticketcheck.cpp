// Checking the largest ticket plug-in the format allows (its byte limit,
// its item, bar code, company and picture limits, every text at its
// longest), next to reading the same bytes as plain JSON and decoding the
// same pictures. Each runs in a child process of its own, so that its peak
// memory is its own.
//
//   bench_ticket_check

#include "benchsupport/benchutil.h"

#include "plugin/plgformat.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace plugin;

namespace {

QByteArray largestPlugin()
{
    const QString kanji(MaxTextChars - 20, QChar(0x6F22));
    QByteArray items;
    int n = 0;
    auto add = [&](const QByteArray &item) { items += (n++ ? ",\n" : "") + item; };
    for (int i = 0; i < MaxPictures; ++i)
        add(QStringLiteral(R"({"type": "picture", "file": "p%1.png", "box": [0, 0, 1000, 250]})").arg(i).toUtf8());
    for (int i = 0; i < MaxBarcodes; ++i)
        add(R"({"type": "barcode", "symbology": "qr", "data": "{stop}{company}{date}{time}{route:9}{ticket:5}{row:5}{companyno:2}{ymd}", "box": [0, 0, 400, 400]})");
    while (n < MaxItems)
        add(QStringLiteral(
                R"({"type": "text", "text": "%1{stop}{ticket:5}", "box": [1, 2, 900, 100], "face": "mincho", "size": 40, "weight": "bold", "align": "center", "valign": "bottom", "color": "#123456"})")
                .arg(kanji)
                .toUtf8());
    QStringList companies;
    for (int i = 0; i < MaxCompanies; ++i)
        companies << QStringLiteral("\"%1\"").arg(QString(MaxCompanyChars, QChar(0x793E)));
    QByteArray json = QStringLiteral(R"({"version": 1, "width": 1000, "height": 1000, "comment": "%1",
        "prints": {"date": true, "time": true, "route": true, "stop": true},
        "barcode": {"scheme": "serial", "maxRoute": 99999, "stops": [0, 9999]},
        "companies": [%2], "items": [
)")
                          .arg(QString(MaxCommentChars, QChar(0x6CE8)), companies.join(u','))
                          .toUtf8()
        + items + "\n]}";
    // Filled to the byte limit with blanks, which the parser must still read.
    json.insert(json.size() - 1, QByteArray(MaxFileBytes - json.size(), ' '));
    return json;
}

struct Run
{
    double ms = 0;
    long peakKiB = 0;
};

// Runs `work` `times` times in a child process: the median time and the
// child's peak resident memory.
template<typename F> Run inChild(F &&work, int times)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        const double ns = bench::medianNs(work, times, 1);
        (void)!write(pipeFd[1], &ns, sizeof ns);
        _exit(0);
    }
    close(pipeFd[1]);
    double ns = 0;
    (void)!read(pipeFd[0], &ns, sizeof ns);
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return Run{ns / 1e6, usage.ru_maxrss};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QByteArray json = largestPlugin();
    const QString path = dir.filePath(QStringLiteral("largest.4SP"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(json);
    }
    // Pictures of noise, so that they do not compress: together at the
    // pixel limit, each under the byte limit.
    for (int i = 0; i < MaxPictures; ++i) {
        QImage img(1000, 250, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, QRandomGenerator::global()->bounded(2) ? 0xff000000u : 0xffffffffu);
        img.save(dir.filePath(QStringLiteral("p%1.png").arg(i)), "PNG");
    }
    const ParseResult check = parsePluginFile(path);
    if (!check.plugin) {
        std::fprintf(stderr, "bench_ticket_check: the largest plug-in is refused: %s\n",
                     qPrintable(check.error.toString()));
        return 1;
    }

    const Run idle = inChild([] {}, 3);
    const Run baseline = inChild(
        [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
            for (int i = 0; i < MaxPictures; ++i)
                QImage(dir.filePath(QStringLiteral("p%1.png").arg(i))).isNull();
            (void)doc;
        },
        9);
    const Run ours = inChild([&] { (void)parsePluginFile(path); }, 9);

    std::printf("largest plug-in: %lld bytes, %d items, %d pictures of 1000 x 250, %d QR codes\n", qint64(json.size()),
                MaxItems, MaxPictures, MaxBarcodes);
    std::printf("plain JSON + pictures : %8.2f ms  peak %6ld KiB (+%ld over an idle child)\n", baseline.ms,
                baseline.peakKiB, baseline.peakKiB - idle.peakKiB);
    std::printf("checking the plug-in  : %8.2f ms  peak %6ld KiB (+%ld over an idle child)  (%.2f x time)\n", ours.ms,
                ours.peakKiB, ours.peakKiB - idle.peakKiB, ours.ms / baseline.ms);
    return 0;
}
