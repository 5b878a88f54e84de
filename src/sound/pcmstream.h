#pragma once

#include "sound/pcm.h"

#include <atomic>
#include <cstdint>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace sound {

// Samples that arrive while they play (synthesised speech): one producer
// thread pushes them, the mixer takes them. The producer's rate and channel
// count are converted as they are pushed, so the mixer only copies.
class PcmStream
{
public:
    PcmStream(int rate, int channels, std::int64_t bufferFrames = kOutputRate);
    ~PcmStream();
    PcmStream(const PcmStream &) = delete;
    PcmStream &operator=(const PcmStream &) = delete;

    // Producer side. Waits while the buffer is full; false once the stream
    // was cancelled (its channel closed or given another sound) or finished.
    bool push(const float *interleaved, std::int64_t frames);
    bool push(const std::int16_t *interleaved, std::int64_t frames);
    // No more samples: the sound ends once the buffer has played out.
    void finish();
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    // Mixer side: adds up to `frames` frames times `gain` into `out` and
    // returns how many it had. Never waits and never allocates.
    std::int64_t mixInto(float *out, std::int64_t frames, float gain);
    bool ended() const;

private:
    bool write(const float *stereo, std::int64_t frames);
    bool convert(const float *interleaved, std::int64_t frames, bool last);

    const int m_rate;
    const int m_channels;
    std::vector<float> m_ring;
    const std::int64_t m_capacity;
    std::atomic<std::int64_t> m_written{0};
    std::atomic<std::int64_t> m_read{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancelled{false};
    SRC_STATE *m_resampler = nullptr;
    std::vector<float> m_spread;
    std::vector<float> m_converted;
};

} // namespace sound
