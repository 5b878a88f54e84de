// MIDI files through the synthesiser, as a channel opens them: bare or in a
// RIFF "RMID" wrapper. Rendering is cut at two seconds so that a slow piece
// costs the fuzzer no more than a fast one.

#include "fuzzcheck.h"

#include "sound/decode.h"
#include "sound/midi.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr double kCutSeconds = 2.0;
    // Kept to the end of the process: the synthesiser is loaded once.
    static sound::MidiRenderer *renderer = [] {
        auto *r = new sound::MidiRenderer;
        r->setMaxSeconds(kCutSeconds);
        return r;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!sound::looksLikeMidi(bytes.left(12)))
        return 0;
    QString error;
    const sound::PcmPtr pcm = renderer->render(sound::standardMidiFile(bytes), &error);
    if (!pcm) {
        FUZZ_REQUIRE(!error.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(pcm->frames() > 0);
    FUZZ_REQUIRE(pcm->frames() <= std::int64_t((kCutSeconds + 0.1) * sound::kOutputRate));
    return 0;
}
