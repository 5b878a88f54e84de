// hy3: builds fare data files from CSV and dumps them back.
//   hy3 build [--replace-lookalikes] ROUTE.csv OUT.hy3
//   hy3 dump FILE.hy3

#include "route/farecsv.h"

#include "route/dataio.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Moves fare data between CSV and the binary file, leaving both formats to the farecsv and route
// functions and handling files, messages and exit status here. build goes through readFile,
// farecsv::parse and encodeFareFile to a committed output file; dump goes through readFile,
// parseFareFile and farecsv::write to stdout. Errors end in fail with status 1, which usage
// returns too. Warnings and notes go to stderr and leave the status alone, so a redirected dump
// holds nothing but CSV.
int fail(const QString &message)
{
    std::fprintf(stderr, "hy3: %s\n", qPrintable(message));
    return 1;
}

// Returns false with error set to a message that already names the path, and prints nothing
// itself. An empty file is a success with empty bytes, so judging the content is left to the
// caller.
bool readFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.exists()) {
        error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    // readAll has no failure result of its own; without this test a read that broke off would pass
    // for a shorter file.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

int build(const QString &csvPath, const QString &outPath, bool replaceLookalikes)
{
    QByteArray csv;
    QString error;
    if (!readFile(csvPath, csv, error))
        return fail(error);
    // The CSV is parsed in full before the output is opened, so a faulty one never touches an
    // existing OUT.hy3.
    const farecsv::ParseResult parsed = farecsv::parse(csv, replaceLookalikes);
    if (!parsed.error.isEmpty())
        return fail(csvPath + QStringLiteral(": ") + parsed.error);
    for (const QString &note : parsed.replaced)
        std::fprintf(stderr, "hy3: %s: %s\n", qPrintable(csvPath), qPrintable(note));

    // Written aside and renamed into place, so a failure leaves no partial file.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(outPath, out.errorString()));
    // A failed write needs no test here: QSaveFile remembers it, and commit then returns false.
    out.write(route::encodeFareFile(parsed.records));
    if (!out.commit())
        return fail(QStringLiteral("%1: %2").arg(outPath, out.errorString()));
    return 0;
}

int dump(const QString &path)
{
    QByteArray bytes;
    QString error;
    if (!readFile(path, bytes, error))
        return fail(error);
    // Read without the table's 301-row limit so that nothing is hidden.
    const route::FareFileContents contents = route::parseFareFile(bytes, 0x7FFF);
    // The board refuses such a route as having no data; fewer than two bytes
    // hold no count at all and read as 0 records.
    if (contents.count == 0)
        return fail(QStringLiteral("%1: no data: %2")
                        .arg(path,
                             bytes.size() < 2 ? QStringLiteral("fewer than two bytes, no record count")
                                              : QStringLiteral("the record count is 0")));
    // A count of 0 has already returned; a negative one is reported but the dump goes on.
    if (contents.count < 0)
        std::fprintf(stderr, "hy3: warning: %s: the record count is %d\n", qPrintable(path), contents.count);
    // Also just a warning: the records past the board's limit are still written to the CSV.
    if (contents.count > route::FareTableRows)
        std::fprintf(stderr, "hy3: warning: %s: %d records, the board holds only %d\n", qPrintable(path),
                     contents.count, route::FareTableRows);
    // Tells whole missing records from a cut inside the last one. With 10 records of which 7 are
    // present, the message says 3 of 10 are missing; with all 10 present but the file still short,
    // the second message applies.
    if (contents.truncated && contents.present < contents.records.size())
        std::fprintf(stderr,
                     "hy3: warning: %s: the file ends early: %d of %d records are missing and read "
                     "as an empty name and zeros\n",
                     qPrintable(path), int(contents.records.size() - contents.present), int(contents.records.size()));
    else if (contents.truncated)
        std::fprintf(stderr,
                     "hy3: warning: %s: the file ends early; the missing fields read as an "
                     "empty name and zeros\n",
                     qPrintable(path));
    const QByteArray csv = farecsv::write(contents.records);
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    // Flushing here brings out a write error that buffering had held back, while it can still
    // change the exit status.
    return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the output"));
}

int usage()
{
    std::fprintf(stderr,
                 "usage: hy3 build [--replace-lookalikes] ROUTE.csv OUT.hy3\n"
                 "       hy3 dump FILE.hy3\n");
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // The argument count must match exactly and --replace-lookalikes must directly follow build;
    // in another position it leads to usage().
    if (args.size() == 3 && args[0] == QLatin1String("build"))
        return build(args[1], args[2], false);
    if (args.size() == 4 && args[0] == QLatin1String("build") && args[1] == QLatin1String("--replace-lookalikes"))
        return build(args[2], args[3], true);
    if (args.size() == 2 && args[0] == QLatin1String("dump"))
        return dump(args[1]);
    return usage();
}
