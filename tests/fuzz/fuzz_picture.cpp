// The one picture reader, with the panel's limits and with a plug-in's: every
// file is either refused with a reason or read within the limits it was given.
// scripts/fuzz.sh runs it with a memory limit that a single oversized chunk
// would break.

#include "fuzzcheck.h"

#include "host/picturereader.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

void readWithin(const QByteArray &bytes, const host::PictureLimits &limits)
{
    const host::PictureRead r = host::readPictureBytes(bytes, limits);
    if (!r.ok()) {
        FUZZ_REQUIRE(r.image.isNull());
        FUZZ_REQUIRE(!r.reason.isEmpty());
        return;
    }
    FUZZ_REQUIRE(!r.image.isNull());
    FUZZ_REQUIRE(r.image.width() <= limits.maxSide && r.image.height() <= limits.maxSide);
    FUZZ_REQUIRE(r.image.sizeInBytes() <= qsizetype(limits.allocationMiB) * 1024 * 1024);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The decoders of GIF and JPEG are plug-ins, found through the application.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_picture";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readWithin(bytes, host::PictureLimits{});
    host::PictureLimits ticket;
    ticket.maxBytes = 1024 * 1024;
    ticket.maxSide = 1000;
    ticket.allocationMiB = 8;
    ticket.timeLimitMs = 1000;
    ticket.format = "png";
    readWithin(bytes, ticket);
    return 0;
}
