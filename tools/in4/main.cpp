// in4: shows a settings file field by field, and writes one from its text.
//   in4 dump FILE.in4
//   in4 text FILE.in4            every field as a "NAME VALUE" line
//   in4 make SOURCE.txt FILE.in4 the file from such lines

#include "settingsfile/mdliniioex.h"
#include "settingsfile/settingstext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Handles the files and messages around the settings functions, which know the format. dump and
// text first pass the bytes to dumpSettings and refuse a file that ends early or has the wrong
// cell count; text then reads the same bytes into a SettingsImage and prints that as lines. make
// runs the other way, from lines to an image to a file, so the output of text can be edited and
// turned back into a settings file. A failure is printed to stderr and gives exit status 1.
int fail(const QString &message)
{
    std::fprintf(stderr, "in4: %s\n", qPrintable(message));
    return 1;
}

// Reports its own failures, so a caller just returns 1 and must not print a second message.
bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    // The comma matters: fail returns 1, which would convert to true, so its result is dropped and
    // false returned instead.
    if (!file.exists())
        return fail(QStringLiteral("%1: no such file").arg(path)), false;
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString())), false;
    bytes = file.readAll();
    // readAll returns whatever it got, so only this test tells a broken read from a short file.
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString())), false;
    return true;
}

int dump(const QString &path)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 1;

    // The file has no header: it is a settings file when its eleven blocks
    // fill it to the end and block 10 holds the 24 cells.
    const settings::SettingsDump d = settings::dumpSettings(bytes);
    // Tested before the cell count, so a file that ends early is reported with the place where it
    // ends.
    if (!d.firstMissing.isEmpty())
        return fail(QStringLiteral("%1: not a settings file: its %2 bytes end at %3")
                        .arg(path)
                        .arg(bytes.size())
                        .arg(d.firstMissing));
    if (d.cellCount != settings::SettingsCellCount)
        return fail(QStringLiteral("%1: not a settings file: block 10 holds %2, not 24").arg(path).arg(d.cellCount));
    // Extra bytes bring a warning, not a refusal. The cast makes the argument fit %lld whatever
    // integer type trailing has.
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

int text(const QString &path)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 1;
    const settings::SettingsDump d = settings::dumpSettings(bytes);
    // The same two tests as in dump, joined in one message that sends the user there for the
    // details. Trailing bytes are accepted without a warning.
    if (!d.firstMissing.isEmpty() || d.cellCount != settings::SettingsCellCount)
        return fail(QStringLiteral("%1: not a whole settings file; see in4 dump").arg(path));
    // QBuffer works on bytes itself, not on a copy, so bytes must outlive it, and it must be open
    // before readSettings can read from it.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    settings::SettingsImage m;
    settings::readSettings(in, m);
    const QByteArray utf8 = settings::settingsToText(m).toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the output"));
}

int make(const QString &source, const QString &target)
{
    QByteArray bytes;
    if (!readAll(source, bytes))
        return 1;
    // The text is read as UTF-8, the encoding the text command writes, and is checked completely
    // before the target is opened.
    const settings::SettingsText t = settings::settingsFromText(QString::fromUtf8(bytes));
    if (!t.error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(source, t.error));
    // Written in one step: a failed make leaves the previous file whole.
    QSaveFile out(target);
    // The order counts: each step runs only if the one before succeeded, so a failed write never
    // reaches commit, and QSaveFile then discards its temporary file.
    if (!out.open(QIODevice::WriteOnly) || settings::writeSettings(out, t.image) != settings::SettingsFailure::NoFailure
        || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(target, out.errorString()));
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: in4 dump FILE.in4\n       in4 text FILE.in4\n       in4 make SOURCE.txt FILE.in4\n");
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Each command needs its exact number of arguments; one too many or too few falls through to
    // usage().
    if (args.size() == 2 && args[0] == QLatin1String("dump"))
        return dump(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("text"))
        return text(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("make"))
        return make(args[1], args[2]);
    return usage();
}
