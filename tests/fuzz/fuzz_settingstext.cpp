// The settings file as readable text (`in4 build`): a text it takes writes
// back as text that reads the same image again.

#include "fuzzcheck.h"

#include "settingsfile/settingstext.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const settings::SettingsText first = settings::settingsFromText(text);
    if (!first.error.isEmpty())
        return 0;
    const settings::SettingsText again = settings::settingsFromText(settings::settingsToText(first.image));
    FUZZ_REQUIRE(again.error.isEmpty());
    FUZZ_REQUIRE(again.image == first.image);
    return 0;
}
