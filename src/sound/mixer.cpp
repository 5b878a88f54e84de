/*
 * Sums the sounds of named channels into one stereo block and keeps a frame count that serves as
 * the output's clock. Callers change the slots under m_mutex, and mix() takes the same lock to add
 * up the playing ones before it limits the sum and advances the count. While nothing plays the
 * output may sleep: sleepIfIdle() notes the time, a channel that starts freezes it and calls the
 * wake handler, and the next mix() or resume() adds the slept frames to the count.
 * waitUntilEnded() follows one play by its id and uses the count to tell a slow sound from a dead
 * output.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace sound {

Mixer::Mixer()
    // The limiter lets go over about 50 ms after a peak.
    : m_release(std::exp(-1.0f / (0.050f * kOutputRate)))
{ }

// Adds the channel on first use. The slots are allocated one by one, so a reference stays good
// when the vector grows.
Mixer::Slot &Mixer::slot(const std::string &channel)
{
    for (auto &s : m_slots) {
        if (s->name == channel)
            return *s;
    }
    m_slots.push_back(std::make_unique<Slot>());
    m_slots.back()->name = channel;
    return *m_slots.back();
}

// Unlike slot(), adds nothing, so asking about an unknown channel leaves no trace.
const Mixer::Slot *Mixer::find(const std::string &channel) const
{
    for (const auto &s : m_slots) {
        if (s->name == channel)
            return s.get();
    }
    return nullptr;
}

void Mixer::open(const std::string &channel, PcmPtr pcm)
{
    std::shared_ptr<PcmStream> oldStream;
    {
        std::lock_guard lock(m_mutex);
        Slot &s = slot(channel);
        std::swap(pcm, s.pcm);
        oldStream = std::move(s.stream);
        s.stream.reset();
        s.position = 0;
        s.playing = false;
        // Ids start at 1, so 0 matches no play and a caller waiting for the old one is let go.
        s.playId = 0;
    }
    if (oldStream)
        oldStream->cancel();
    // `pcm` now holds the sound that was replaced; it is freed here.
}

void Mixer::openStream(const std::string &channel, std::shared_ptr<PcmStream> stream)
{
    PcmPtr oldPcm;
    bool sleeping = false;
    {
        std::lock_guard lock(m_mutex);
        Slot &s = slot(channel);
        oldPcm = std::move(s.pcm);
        s.pcm.reset();
        // Afterwards `stream` holds the one that was replaced, to be cancelled and let go outside
        // the lock.
        std::swap(stream, s.stream);
        s.position = 0;
        // A null stream just leaves the channel empty and silent.
        s.playing = s.stream != nullptr;
        s.playId = s.playing ? m_nextPlayId++ : 0;
        // Decided under the lock but acted on after it, so that the handler can call methods that
        // take m_mutex.
        sleeping = s.playing && m_asleep;
        if (sleeping)
            noteWakeLocked();
    }
    if (stream)
        stream->cancel();
    if (sleeping)
        wake();
}

bool Mixer::playFromStart(const std::string &channel)
{
    {
        std::lock_guard lock(m_mutex);
        Slot &s = slot(channel);
        // Also the case for a channel that holds a stream: streams start in openStream() and
        // cannot be replayed here.
        if (!s.pcm)
            return false;
        s.position = 0;
        s.playing = true;
        // A new id for each start: whoever waits for the earlier play returns although the channel
        // is playing again.
        s.playId = m_nextPlayId++;
        if (!m_asleep)
            return true;
        noteWakeLocked();
    }
    wake();
    return true;
}

void Mixer::wake()
{
    // Held while the handler runs, which is what makes clearWakeHandler() wait for it. The handler
    // must therefore not set or clear handlers itself.
    std::lock_guard lock(m_wakeMutex);
    if (m_wakeHandler)
        m_wakeHandler();
}

void Mixer::setWakeHandler(const void *owner, std::function<void()> handler)
{
    std::lock_guard lock(m_wakeMutex);
    m_wakeOwner = owner;
    m_wakeHandler = std::move(handler);
}

void Mixer::clearWakeHandler(const void *owner)
{
    std::lock_guard lock(m_wakeMutex);
    // An output that has already been superseded must not remove its successor's handler.
    if (m_wakeOwner != owner)
        return;
    m_wakeOwner = nullptr;
    m_wakeHandler = nullptr;
}

bool Mixer::sleepIfIdle()
{
    std::lock_guard lock(m_mutex);
    for (const auto &s : m_slots) {
        if (s->playing)
            return false; // asleep or not: there is something to mix
    }
    // Repeated calls during one sleep keep the first m_sleptAt, so the whole sleep is counted.
    if (!m_asleep) {
        m_asleep = true;
        m_wakePending = false;
        m_sleptAt = std::chrono::steady_clock::now();
        m_envelope = 0.0f; // nothing but silence was mixed last
    }
    return true;
}

void Mixer::noteWakeLocked()
{
    // The output's time stops here until it mixes again: an output that
    // does not wake (a device gone) must look stalled to a waiting caller.
    if (m_asleep && !m_wakePending) {
        // Only the first start during a sleep freezes the time; later ones leave m_frozenAt alone.
        m_wakePending = true;
        m_frozenAt = std::chrono::steady_clock::now();
    }
}

std::int64_t Mixer::sleptFramesLocked() const
{
    const auto end = m_wakePending ? m_frozenAt : std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - m_sleptAt).count() * kOutputRate / 1000000000;
}

bool Mixer::asleep() const
{
    std::lock_guard lock(m_mutex);
    return m_asleep;
}

std::int64_t Mixer::resumeLocked()
{
    // mix() calls this for every block, so being awake is the usual case and adds nothing.
    if (!m_asleep)
        return 0;
    const std::int64_t frames = sleptFramesLocked();
    m_asleep = false;
    m_wakePending = false;
    // Added under the same lock that clears m_asleep, so framesMixed() sees the slept time either
    // as running or as counted, not both.
    m_framesMixed.fetch_add(frames, std::memory_order_acq_rel);
    return frames;
}

std::int64_t Mixer::resume()
{
    std::int64_t frames = 0;
    {
        std::lock_guard lock(m_mutex);
        frames = resumeLocked();
    }
    m_tick.notify_all();
    return frames;
}

std::int64_t Mixer::framesMixed() const
{
    // The counter is atomic, but it has to be read together with the sleep state to give a
    // consistent sum.
    std::lock_guard lock(m_mutex);
    std::int64_t frames = m_framesMixed.load(std::memory_order_acquire);
    if (m_asleep)
        frames += sleptFramesLocked();
    return frames;
}

void Mixer::stop(const std::string &channel)
{
    std::lock_guard lock(m_mutex);
    Slot &s = slot(channel);
    // The sound itself stays open and can be played again from its start; a stream is cancelled
    // for good.
    s.playing = false;
    s.playId = 0;
    if (s.stream)
        s.stream->cancel();
}

void Mixer::close(const std::string &channel)
{
    // Opening null swaps the old sound out, so closing shares the release after the lock.
    open(channel, nullptr);
}

bool Mixer::isOpen(const std::string &channel) const
{
    std::lock_guard lock(m_mutex);
    const Slot *s = find(channel);
    return s && (s->pcm || s->stream);
}

bool Mixer::isPlaying(const std::string &channel) const
{
    std::lock_guard lock(m_mutex);
    const Slot *s = find(channel);
    return s && s->playing;
}

bool Mixer::playing(const std::string &channel, std::uint64_t id) const
{
    std::lock_guard lock(m_mutex);
    const Slot *s = find(channel);
    return s && s->playing && s->playId == id;
}

bool Mixer::waitUntilEnded(const std::string &channel, std::chrono::milliseconds stall)
{
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        const Slot *s = find(channel);
        if (!s || !s->playing)
            return true;
        // Remembered so that the wait ends with this play, even if the channel is started anew in
        // the meantime.
        id = s->playId;
    }
    using Clock = std::chrono::steady_clock;
    std::int64_t seen = framesMixed();
    auto lastProgress = Clock::now();
    // The mixer's lock is never held while waiting.
    while (playing(channel, id)) {
        {
            std::unique_lock lock(m_tickMutex);
            // The timeout bounds the delay when a notification falls between the test and the
            // wait, since m_tick is notified without m_tickMutex.
            m_tick.wait_for(lock, std::chrono::milliseconds(20));
        }
        const std::int64_t now = framesMixed();
        // Any advance counts, even if this channel was silent: the stall measures the output, not
        // the sound.
        if (now != seen) {
            seen = now;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress > stall) {
            return false;
        }
    }
    return true;
}

void Mixer::mix(float *out, int frames)
{
    // Cleared first because the channels add to the block; whatever none of them fills stays
    // silent.
    std::fill(out, out + std::ptrdiff_t(frames) * kOutputChannels, 0.0f);
    {
        std::lock_guard lock(m_mutex);
        resumeLocked();
        for (auto &sp : m_slots) {
            Slot &s = *sp;
            if (!s.playing)
                continue;
            if (s.stream) {
                s.stream->mixInto(out, frames, kChannelGain);
                // Asked after mixing, so the block that ends a stream is still heard.
                if (s.stream->ended() || s.stream->cancelled())
                    s.playing = false;
                continue;
            }
            if (!s.pcm) {
                s.playing = false;
                continue;
            }
            // Read before the length: a sound whose decoding ends meanwhile
            // is not taken for ended short of its last frames.
            const bool complete = s.pcm->complete();
            const std::int64_t ready = s.pcm->frames();
            // With 512 frames wanted, 1000 ready and the position at 900, 100 are added. Zero is
            // the floor when nothing new is ready.
            const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(frames, ready - s.position));
            const float *in = s.pcm->samples.data() + s.position * kOutputChannels;
            for (std::int64_t i = 0; i < n * kOutputChannels; ++i)
                out[i] += kChannelGain * in[i];
            s.position += n;
            // A sound still being decoded waits, silent, for its next block.
            if (complete && s.position >= ready)
                s.playing = false;
        }
    }

    // A peak limiter: follows peaks at once and lets go slowly, so a sum
    // above full scale is turned down instead of clipped or wrapped.
    for (int f = 0; f < frames; ++f) {
        float &l = out[2 * f];
        float &r = out[2 * f + 1];
        // A broken float file must not silence every channel for good.
        if (!std::isfinite(l) || !std::isfinite(r))
            l = r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Rises to a new peak within the same frame and otherwise shrinks by m_release a frame, so
        // it is never below the current peak.
        m_envelope = std::max(peak, m_envelope * m_release);
        if (m_envelope > kCeiling) {
            // A peak of 1.6 gives 0.98 / 1.6 = 0.6125 and comes out at 0.98. Both sides get the
            // same gain, which keeps the stereo balance.
            const float g = kCeiling / m_envelope;
            l *= g;
            r *= g;
        }
    }

    // Counts silent blocks too, so time goes on for waiting callers as long as the output keeps
    // asking.
    m_framesMixed.fetch_add(frames, std::memory_order_acq_rel);
    m_tick.notify_all();
}

} // namespace sound
