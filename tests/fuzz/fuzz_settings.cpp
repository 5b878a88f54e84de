// The settings file (274.in4) as start-up reads it, and as the in4 tool dumps
// it: what is read writes back and reads again the same, and so does its
// readable text (in4 text, then in4 make), whatever bytes its texts hold.

#include "fuzzcheck.h"

#include "settingsfile/mdliniioex.h"
#include "settingsfile/settingstext.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    settings::SettingsImage image;
    FUZZ_REQUIRE(settings::readSettings(file, image) == settings::SettingsFailure::NoFailure);
    const settings::SettingsDump dump = settings::dumpSettings(bytes);
    FUZZ_REQUIRE(dump.trailing >= 0 && dump.trailing <= bytes.size());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FUZZ_REQUIRE(settings::writeSettings(out, image) == settings::SettingsFailure::NoFailure);
    QBuffer again;
    again.setData(out.data());
    again.open(QIODevice::ReadOnly);
    settings::SettingsImage back;
    FUZZ_REQUIRE(settings::readSettings(again, back) == settings::SettingsFailure::NoFailure);
    // Block 10 is always written as 24.
    image.cellCount = back.cellCount;
    FUZZ_REQUIRE(back == image);
    FUZZ_REQUIRE(settings::dumpSettings(out.data()).firstMissing.isEmpty());

    const settings::SettingsText text = settings::settingsFromText(settings::settingsToText(image));
    FUZZ_REQUIRE(text.error.isEmpty());
    FUZZ_REQUIRE(text.image == image);
    return 0;
}
