// The fare data file as the board reads it at route setting and as the
// converter's dump reads it: the two must agree on every file.

#include "fuzzcheck.h"

#include "route/dataio.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const route::FareFileContents dumped = route::parseFareFile(bytes, 0x7FFF);
    FUZZ_REQUIRE(dumped.records.size() == qMax<int>(dumped.count, 0));

    route::DataIo io;
    // Section 1 after a route of its own, which a refusal must leave alone.
    io.SectionNo = 1;
    QBuffer before;
    before.setData(route::encodeFareFile(
        {route::FareRecord{QStringLiteral("前"), 1, {}}, route::FareRecord{QStringLiteral("後"), 2, {}}}));
    before.open(QIODevice::ReadOnly);
    FUZZ_REQUIRE(io.LoadFareFile(before));

    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    const route::FareLoad loaded = io.LoadFareFile(file);
    if (!loaded) {
        FUZZ_REQUIRE(!loaded.message.isEmpty());
        FUZZ_REQUIRE(io.RowCount == 2 && io.row(1).Chimei == QStringLiteral("前"));
        FUZZ_REQUIRE(dumped.count < 2 || dumped.count > route::FareTableRows);
        return 0;
    }
    FUZZ_REQUIRE(loaded.message.isEmpty());
    FUZZ_REQUIRE(io.RowCount == dumped.count);
    FUZZ_REQUIRE(io.RowCount >= 2 && io.RowCount <= route::FareTableRows);
    for (int r = 1; r <= io.RowCount; ++r)
        FUZZ_REQUIRE(io.row(r) == dumped.records[r - 1]);
    for (int r = io.RowCount + 1; r <= route::FareTableRows; ++r)
        FUZZ_REQUIRE(io.row(r) == route::FareRecord{});

    // Written again, the route reads back as it was, unless a name held
    // bytes the code page cannot decode.
    bool clean = true;
    for (const route::FareRecord &rec : dumped.records)
        clean = clean && !rec.Chimei.contains(QChar::ReplacementCharacter);
    if (clean) {
        const route::FareFileContents again = route::parseFareFile(route::encodeFareFile(dumped.records), 0x7FFF);
        FUZZ_REQUIRE(again.records == dumped.records);
    }
    return 0;
}
