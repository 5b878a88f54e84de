/*
 * Carries samples from one producer thread to the mixer through a ring of stereo frames at the
 * output rate. A push is spread to two channels, resampled where the rate differs, and written as
 * room appears; mixInto() adds what is there and frees it. Two running counts take the place of a
 * lock: the producer alone moves m_written, the mixer alone m_read.
 */
#include "sound/pcmstream.h"

#include <samplerate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace sound {

PcmStream::PcmStream(int rate, int channels, std::int64_t bufferFrames)
    : m_rate(std::max(rate, 1)), m_channels(std::max(channels, 1)),
      m_ring(size_t(std::max<std::int64_t>(bufferFrames, 1024)) * kOutputChannels),
      m_capacity(std::max<std::int64_t>(bufferFrames, 1024))
{
    if (m_rate != kOutputRate) {
        int err = 0;
        m_resampler = src_new(SRC_SINC_FASTEST, kOutputChannels, &err);
    }
}

PcmStream::~PcmStream()
{
    if (m_resampler)
        src_delete(m_resampler);
}

bool PcmStream::push(const float *interleaved, std::int64_t frames)
{
    if (m_cancelled || m_finished)
        return false;
    return convert(interleaved, frames, false);
}

bool PcmStream::push(const std::int16_t *interleaved, std::int64_t frames)
{
    if (m_cancelled || m_finished)
        return false;
    std::vector<float> f(size_t(frames) * size_t(m_channels));
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = float(interleaved[i]) / 32768.0f;
    return convert(f.data(), frames, false);
}

void PcmStream::finish()
{
    if (m_cancelled || m_finished)
        return;
    // The resampler still holds the sound's tail, which must be in the ring before m_finished is
    // set, or ended() could come true too soon.
    if (m_resampler)
        convert(nullptr, 0, true);
    m_finished = true;
}

void PcmStream::cancel()
{
    m_cancelled = true;
}

bool PcmStream::convert(const float *interleaved, std::int64_t frames, bool last)
{
    m_spread.resize(size_t(frames) * kOutputChannels);
    for (std::int64_t f = 0; f < frames; ++f) {
        const float *in = interleaved + f * m_channels;
        m_spread[size_t(2 * f)] = in[0];
        // Mono goes to both sides; channels past the second are dropped.
        m_spread[size_t(2 * f + 1)] = m_channels > 1 ? in[1] : in[0];
    }
    if (!m_resampler)
        return write(m_spread.data(), frames);

    const double ratio = double(kOutputRate) / m_rate;
    SRC_DATA data{};
    data.data_in = m_spread.data();
    data.input_frames = long(frames);
    data.src_ratio = ratio;
    data.end_of_input = last ? 1 : 0;
    // Room for the input at the new rate and some over: 480 frames at 24000 Hz give 960 + 256.
    m_converted.resize(size_t(std::ceil(double(frames) * ratio) + 256) * kOutputChannels);
    // A call may leave input untaken, so the next goes on from there; the last flush repeats until
    // a call gives nothing.
    do {
        data.data_out = m_converted.data();
        data.output_frames = long(m_converted.size() / kOutputChannels);
        if (src_process(m_resampler, &data) != 0)
            return false;
        if (!write(m_converted.data(), data.output_frames_gen))
            return false;
        data.data_in += data.input_frames_used * kOutputChannels;
        data.input_frames -= data.input_frames_used;
    } while (data.input_frames > 0 || (last && data.output_frames_gen > 0));
    return true;
}

bool PcmStream::write(const float *stereo, std::int64_t frames)
{
    while (frames > 0) {
        if (m_cancelled)
            return false;
        const std::int64_t w = m_written.load(std::memory_order_relaxed);
        // The counts never wrap, so full and empty differ: with a capacity of 48000, 48000 written
        // and 0 read leave no room.
        const std::int64_t free = m_capacity - (w - m_read.load(std::memory_order_acquire));
        if (free == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const std::int64_t n = std::min(free, frames);
        for (std::int64_t i = 0; i < n; ++i) {
            const size_t at = size_t((w + i) % m_capacity) * kOutputChannels;
            m_ring[at] = stereo[2 * i];
            m_ring[at + 1] = stereo[2 * i + 1];
        }
        // Stored after the samples, so that a mixer seeing the new count sees them too.
        m_written.store(w + n, std::memory_order_release);
        stereo += 2 * n;
        frames -= n;
    }
    return true;
}

std::int64_t PcmStream::mixInto(float *out, std::int64_t frames, float gain)
{
    const std::int64_t r = m_read.load(std::memory_order_relaxed);
    const std::int64_t n = std::min(frames, m_written.load(std::memory_order_acquire) - r);
    for (std::int64_t i = 0; i < n; ++i) {
        const size_t at = size_t((r + i) % m_capacity) * kOutputChannels;
        out[2 * i] += gain * m_ring[at];
        out[2 * i + 1] += gain * m_ring[at + 1];
    }
    // Only now may the producer overwrite these frames.
    m_read.store(r + n, std::memory_order_release);
    return n;
}

bool PcmStream::ended() const
{
    // m_finished is read first: once it is set m_written stands still, so equal counts mean
    // everything was taken.
    return m_finished.load(std::memory_order_acquire)
        && m_read.load(std::memory_order_acquire) == m_written.load(std::memory_order_acquire);
}

} // namespace sound
