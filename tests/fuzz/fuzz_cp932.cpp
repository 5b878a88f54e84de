// Code page 932 both ways: bytes from a file decoded, and text (the input
// read as UTF-16) encoded, cut by bytes and measured.

#include "fuzzcheck.h"

#include "host/cp932.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = host::fromCp932(bytes);
    FUZZ_REQUIRE(decoded.size() <= bytes.size());
    // A name the board reads from a file can be written again by the
    // converter and reads back the same.
    if (!decoded.contains(QChar::ReplacementCharacter)) {
        FUZZ_REQUIRE(host::fitsCp932(decoded));
        FUZZ_REQUIRE(host::fromCp932(host::toCp932(decoded)) == decoded);
    }

    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QByteArray encoded = host::toCp932(text);
    FUZZ_REQUIRE(host::LenB_ASCII(text) == encoded.size());
    FUZZ_REQUIRE(encoded.size() <= 2 * text.size());
    if (host::fitsCp932(text)) {
        FUZZ_REQUIRE(host::fromCp932(encoded) == text);
        FUZZ_REQUIRE(host::cp932Changes(text).isEmpty());
    }

    // Byte-wise cuts, as the stop-name layout makes them.
    const int pos = size > 0 ? int(data[0]) - 8 : 1;
    const int count = size > 1 ? int(data[1]) - 8 : 2;
    const QByteArray cut = host::midB(encoded, pos, count);
    FUZZ_REQUIRE(cut.size() <= qMax(count, 0));
    FUZZ_REQUIRE(cut.isEmpty() || encoded.mid(pos - 1, cut.size()) == cut);
    host::MidB_ASCII(text, pos, count);
    return 0;
}
