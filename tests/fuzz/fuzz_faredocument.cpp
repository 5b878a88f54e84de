// The fare table editor's reading and writing of a fare data file, and its
// reading of a block of cells from the clipboard: a whole file comes back byte
// for byte, a cut one is written whole and then stays as written, and a block
// written as tab-separated text reads back as it was.

#include "fuzzcheck.h"

#include "editor/cells.h"
#include "editor/farefile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const editor::FareDocument doc = editor::readFareDocument(bytes);
    const QByteArray written = editor::writeFareDocument(doc.rows, doc.tail);
    const route::FareFileContents contents = route::parseFareFile(bytes, 0x7FFF);
    if (!contents.truncated && contents.count >= 0 && bytes.size() >= 2)
        FUZZ_REQUIRE(written == bytes);
    // What the editor shows is what it writes, and writing it again changes nothing.
    const editor::FareDocument again = editor::readFareDocument(written);
    FUZZ_REQUIRE(again.rows.size() == doc.rows.size());
    for (qsizetype i = 0; i < doc.rows.size(); ++i)
        FUZZ_REQUIRE(again.rows[i].record == doc.rows[i].record);
    FUZZ_REQUIRE(editor::writeFareDocument(again.rows, again.tail) == written);

    const QList<QStringList> block = editor::fromTsv(QString::fromUtf8(bytes));
    FUZZ_REQUIRE(editor::fromTsv(editor::toTsv(block)) == block);
    return 0;
}
