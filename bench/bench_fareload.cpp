// Loading a full 301-stop route, next to a plain read of the same file.

#include "benchsupport/benchutil.h"

#include "route/dataio.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// Writes a synthetic route into a temporary folder, then times a raw read of that file against
// parsing it through one reused DataIo, and prints both medians and their ratio.
int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.hy3"));
    {
        QList<route::FareRecord> stops;
        for (int i = 1; i <= route::FareTableRows; ++i) {
            route::FareRecord r;
            r.Chimei = QStringLiteral("県立中央病院前%1").arg(i);
            r.SeiriNum = qint16(i);
            // Fares rise by 10 per column: column 0 holds 170, column 3 holds 200.
            for (int c = 0; c < route::DataColumns; ++c)
                r.Cols[size_t(c)] = qint16(170 + 10 * c);
            stops << r;
        }
        // Leaving this block closes the file, which flushes buffered bytes before the reads below.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(route::encodeFareFile(stops));
    }

    // Collects a result from both timed lambdas, so their work feeds the exit status.
    qint64 sink = 0;
    const double plain = bench::medianNs([&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        sink += f.readAll().size();
    });

    route::DataIo io;
    io.SectionNo = 1;
    // The first load also builds the code page 932 decoding table.
    QElapsedTimer first;
    first.start();
    io.LoadFareFile(path);
    const double firstNs = double(first.nsecsElapsed());
    // With the default 31 rounds of 20 calls this loads the file 620 times; a failed load adds 0.
    const double load = bench::medianNs([&] { sink += io.LoadFareFile(path) ? io.RowCount : 0; });

    std::printf("301-stop fare file (%lld bytes)\n", static_cast<long long>(QFile(path).size()));
    std::printf("  plain read   %9.1f us\n", plain / 1000);
    std::printf("  LoadFareFile %9.1f us   ratio %.2f (target <= 3)\n", load / 1000, load / plain);
    std::printf("  first load   %9.1f us   (once per run)\n", firstNs / 1000);
    return sink > 0 ? 0 : 1;
}
