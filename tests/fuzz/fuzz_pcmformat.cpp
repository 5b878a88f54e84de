// The program's own half of reading a sound: the decoder's samples, in any
// channel count and rate it reports, brought to the output format. The
// decoder itself is a library loaded at run time whose inside the fuzzer
// cannot see; here the rate and channel count it could report are the input.
// The first byte is the channel count (0 to 8), the next four the rate, the
// rest samples.

#include "fuzzcheck.h"

#include "sound/decode.h"
#include "sound/pcm.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 5)
        return 0;
    const int channels = data[0] % 9;
    // Rates near the output's and at the converter's limits are the ones worth
    // trying; the fuzzer finds them through the comparison below.
    const int rate = qFromLittleEndian<qint32>(data + 1);
    std::vector<float> samples((size - 5) / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), data + 5, samples.size() * sizeof(float));
    for (float &s : samples)
        if (!std::isfinite(s))
            s = 0;
    const std::int64_t frames = channels > 0 ? std::int64_t(samples.size()) / channels : 0;
    // The program converts whole only sounds of a few seconds.
    if (rate > 0 && double(frames) * sound::kOutputRate / rate > 10.0 * sound::kOutputRate)
        return 0;
    sound::Pcm out;
    QString error;
    const bool ok = sound::toOutputFormat(samples.data(), frames, channels, rate, out, &error);
    if (channels < 1 || rate < 1) {
        FUZZ_REQUIRE(!ok && !error.isEmpty());
        return 0;
    }
    if (!ok) {
        FUZZ_REQUIRE(!error.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(out.samples.size() % sound::kOutputChannels == 0);
    // About as many frames as the rates' ratio makes of the input.
    const double expected = double(frames) * sound::kOutputRate / rate;
    FUZZ_REQUIRE(std::fabs(double(out.frames()) - expected) <= expected * 0.01 + 64);
    return 0;
}
