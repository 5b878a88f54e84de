#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

// Every sound is brought to the output's format once, when it is opened, so
// that the mixer only adds samples.
inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;

// A decoded sound: interleaved stereo float samples at kOutputRate.
struct Pcm
{
    std::vector<float> samples;

    std::int64_t frames() const { return std::int64_t(samples.size()) / kOutputChannels; }
    double seconds() const { return double(frames()) / kOutputRate; }
};

using PcmPtr = std::shared_ptr<const Pcm>;

} // namespace sound
