// A CSV file of a GTFS-JP feed as the importer reads it: the same records,
// fields and line numbers whatever the chunks the bytes arrive in, and the
// same error.

#include "fuzzcheck.h"

#include "gtfs/csvreader.h"
#include "gtfs/feedsource.h"
#include "support/chunkedbytes.h"

#include <QStringList>

#include <cstdint>
#include <cstring>

namespace {

QStringList readAll(const QByteArray &bytes, qint64 step)
{
    ChunkedBytes src(bytes, step);
    gtfs::CsvReader r(src, QStringLiteral("stop_times.txt"));
    QStringList out;
    if (!r.start())
        return {r.error()};
    int line = 1;
    while (r.next()) {
        FUZZ_REQUIRE(r.line() > line);
        line = r.line();
        QString rec = QString::number(line);
        for (int c = 0; c < 64; ++c) {
            const std::string_view f = r.field(c);
            rec += u'|' + QString::fromLatin1(f.data(), qsizetype(f.size()));
        }
        out << rec;
    }
    FUZZ_REQUIRE(r.consumed() <= bytes.size());
    out << r.error();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList whole = readAll(bytes, qint64(1) << 30);
    FUZZ_REQUIRE(readAll(bytes, 1) == whole);
    FUZZ_REQUIRE(readAll(bytes, 7) == whole);
    return 0;
}
