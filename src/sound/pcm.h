#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sound {

// Every sound is brought to the output's format once, when it is opened, so
// that the mixer only adds samples.
inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;

// How far a sound still being decoded has come: it plays while its decoder
// fills it, from the first block on.
struct PcmFill
{
    std::atomic<std::int64_t> frames{0}; // written so far
    std::atomic<bool> done{false}; // no more will come; `frames` is the length
};

// A decoded sound: interleaved stereo float samples at kOutputRate. One
// being decoded has `fill`: its samples are sized for the whole sound first
// and never move, and only the frames `fill` counts are written yet.
struct Pcm
{
    std::vector<float> samples;
    std::shared_ptr<PcmFill> fill;

    std::int64_t frames() const
    {
        return fill ? fill->frames.load(std::memory_order_acquire) : std::int64_t(samples.size()) / kOutputChannels;
    }
    bool complete() const { return !fill || fill->done.load(std::memory_order_acquire); }
    double seconds() const { return double(frames()) / kOutputRate; }
};

using PcmPtr = std::shared_ptr<const Pcm>;

// The longest sound a file may hold: one minute, 22 MiB decoded. A chime,
// a route's jingle or a pre-announcement sound lasts seconds; a sound is
// held decoded whole in memory from its open until its channel is closed,
// so without a bound a tiny file (one MIDI note held for ten minutes, a WAV
// at 200 Hz) could make the program hold hundreds of megabytes. A longer
// file is refused when it is opened, as a file that cannot be played.
inline constexpr double kMaxSoundSeconds = 60.0;
inline constexpr std::int64_t kMaxSoundFrames = std::int64_t(kMaxSoundSeconds) * kOutputRate;

// Given a sound that is still being decoded, as soon as its first block is
// (see PcmFill), on the decoding thread.
using SoundStarted = std::function<void(PcmPtr)>;

} // namespace sound
