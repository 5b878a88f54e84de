// The checks that stand in front of the synthesiser, alone: a MIDI file is
// unwrapped from RIFF, checked event by event and timed from its tempo
// changes before anything renders it. The synthesiser itself is a library
// loaded at run time whose inside the fuzzer cannot see; these checks are the
// program's own, and each of their branches has a seed.

#include "fuzzcheck.h"

#include "sound/decode.h"
#include "sound/midicheck.h"
#include "sound/midilength.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray smf = sound::looksLikeMidi(bytes.left(12)) ? sound::standardMidiFile(bytes) : bytes;
    FUZZ_REQUIRE(smf.size() <= bytes.size());
    QString error;
    const bool checked = sound::checkMidiFile(smf, &error);
    FUZZ_REQUIRE(checked == error.isEmpty());
    const double seconds = sound::midiLength(smf);
    FUZZ_REQUIRE(!std::isnan(seconds));
    // What the check lets through can be timed without the synthesiser.
    if (checked)
        FUZZ_REQUIRE(seconds >= 0);
    return 0;
}
