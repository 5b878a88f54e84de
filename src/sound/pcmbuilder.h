#pragma once

#include "sound/pcm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

// Collects a sound of unknown length in pieces of one second, so that it
// never holds more than the sound and one piece (a growing vector can hold
// twice the sound while it moves), and refuses to grow past a bound.
class PcmBuilder
{
public:
    explicit PcmBuilder(std::int64_t maxFrames = kMaxSoundFrames) : m_maxFrames(maxFrames) { }

    // Appends interleaved stereo frames; false, appending nothing, when the
    // sound would grow past the bound.
    bool append(const float *stereo, std::int64_t frames);
    std::int64_t frames() const { return m_frames; }
    // Drops the end that stays below `level` on both sides.
    void trimQuietEnd(float level);
    // The whole sound in one block of its exact size.
    std::shared_ptr<Pcm> finish();

private:
    static constexpr std::int64_t kPieceFrames = kOutputRate;
    const std::int64_t m_maxFrames;
    std::vector<std::vector<float>> m_pieces;
    std::int64_t m_frames = 0;
};

} // namespace sound
