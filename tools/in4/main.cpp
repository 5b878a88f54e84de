// in4: shows a settings file field by field.
//   in4 dump FILE.in4

#include "settings/mdliniioex.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "in4: %s\n", qPrintable(message));
    return 1;
}

int dump(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return fail(QStringLiteral("%1: no such file").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));

    // The file has no header: it is a settings file when its eleven blocks
    // fill it to the end and block 10 holds the 24 cells.
    const settings::SettingsDump d = settings::dumpSettings(bytes);
    if (!d.firstMissing.isEmpty())
        return fail(QStringLiteral("%1: not a settings file: its %2 bytes end at %3").arg(path).arg(bytes.size()).arg(d.firstMissing));
    if (d.cellCount != settings::SettingsCellCount)
        return fail(QStringLiteral("%1: not a settings file: block 10 holds %2, not 24").arg(path).arg(d.cellCount));
    if (d.trailing > 0)
        std::fprintf(stderr, "in4: warning: %s: %lld bytes after block 11, which the program ignores\n",
                     qPrintable(path), static_cast<long long>(d.trailing));
    for (const QString &line : d.lines) {
        const QByteArray utf8 = line.toUtf8();
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the output"));
}

int usage()
{
    std::fprintf(stderr, "usage: in4 dump FILE.in4\n");
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("dump"))
        return dump(args[1]);
    return usage();
}
