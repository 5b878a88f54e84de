// The converter's route CSV: whatever it accepts it writes back and reads
// again unchanged, and the look-alike replacement only ever accepts more.

#include "fuzzcheck.h"

#include "route/farecsv.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const farecsv::ParseResult strict = farecsv::parse(bytes);
    const farecsv::ParseResult lenient = farecsv::parse(bytes, true);
    if (!strict.error.isEmpty()) {
        FUZZ_REQUIRE(strict.records.size() <= route::FareTableRows);
        return 0;
    }
    FUZZ_REQUIRE(lenient.error.isEmpty());
    FUZZ_REQUIRE(lenient.records == strict.records);
    FUZZ_REQUIRE(lenient.replaced.isEmpty());
    FUZZ_REQUIRE(strict.records.size() <= route::FareTableRows);

    const farecsv::ParseResult back = farecsv::parse(farecsv::write(strict.records));
    FUZZ_REQUIRE(back.error.isEmpty());
    FUZZ_REQUIRE(back.records == strict.records);
    // What the converter builds from it is what the board reads.
    const route::FareFileContents built = route::parseFareFile(route::encodeFareFile(strict.records));
    FUZZ_REQUIRE(built.records == strict.records);
    return 0;
}
