// The announcement file (…tp.csv) as route setting reads it: records never
// outnumber the lines, and what the encoder writes reads back the same.

#include "fuzzcheck.h"

#include "host/cp932.h"
#include "sound/tapefile.h"

#include <QBuffer>

#include <cstdint>

namespace {

// Texts the encoder writes so that they read back as they are.
bool plainText(const QString &t)
{
    return host::fitsCp932(t) && !t.contains(u'"') && !t.contains(u'\r') && !t.contains(u'\n') && t.trimmed() == t
        && !t.contains(u'\t');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    const sound::TapeFileContents read = sound::readTapeFile(file);
    const sound::TapeFileContents parsed = sound::parseTapeFile(bytes);
    FUZZ_REQUIRE(read.records == parsed.records && read.lineCount == parsed.lineCount);
    FUZZ_REQUIRE(parsed.records.size() <= parsed.lineCount);
    // Only blanks, after the UTF-8 mark if there is one, hold no records.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    FUZZ_REQUIRE(parsed.lineCount == 0 || !parsed.error.isEmpty() || !parsed.records.isEmpty()
                 || text.trimmed().isEmpty());
    if (!parsed.error.isEmpty() || parsed.records.isEmpty())
        return 0;
    for (const sound::TapeRecord &r : parsed.records) {
        if (!plainText(r.TapeText))
            return 0;
    }
    const sound::TapeFileContents again = sound::parseTapeFile(sound::encodeTapeFile(parsed.records));
    FUZZ_REQUIRE(again.error.isEmpty());
    FUZZ_REQUIRE(again.records == parsed.records);
    return 0;
}
