#pragma once

#include "sound/pcm.h"
#include "sound/pcmstream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sound {

// The named channels and their sum. Each channel holds at most one open
// sound, playing or not; channels sound independently. The output calls
// mix() from its own thread; everything else comes from the program.
//
// The audio thread never frees a sound: one that has ended stays open on
// its channel, and a sound that is replaced or closed is released by the
// caller after the lock is given back.
class Mixer
{
public:
    Mixer();

    // Puts a sound on the channel, stopped at its start, ending whatever the
    // channel held.
    void open(const std::string &channel, PcmPtr pcm);
    // Puts a stream on the channel and starts it at once.
    void openStream(const std::string &channel, std::shared_ptr<PcmStream> stream);
    // Plays the channel's sound from its start; false when nothing is open.
    bool playFromStart(const std::string &channel);
    void stop(const std::string &channel);
    void close(const std::string &channel);

    bool isOpen(const std::string &channel) const;
    bool isPlaying(const std::string &channel) const;

    // Returns once the channel's current play has ended (or was stopped,
    // replaced or closed). Gives up, returning false, when the output has
    // mixed nothing for `stall`: a lost device must not hang the caller.
    bool waitUntilEnded(const std::string &channel, std::chrono::milliseconds stall = std::chrono::milliseconds(2000));

    // The output's side: writes `frames` stereo frames to `out`.
    void mix(float *out, int frames);
    // Frames of output time gone by: counted by mix(), and by the clock
    // while the output sleeps, as if it had mixed silence meanwhile.
    std::int64_t framesMixed() const;

    // The output's side of sleeping while nothing plays: true, and the
    // mixer marked asleep, when no channel plays; the output then pulls
    // nothing until the wake handler is called. False whenever a channel
    // plays, even one started while the mixer slept. A channel that starts
    // playing while the mixer sleeps calls the handler on the caller's
    // thread. resume() ends the sleep and gives the frames of silence the
    // output did not mix meanwhile (mix() resumes by itself).
    bool sleepIfIdle();
    std::int64_t resume();
    bool asleep() const;
    // One handler at a time, belonging to the output that set it; clearing
    // waits for a handler that runs.
    void setWakeHandler(const void *owner, std::function<void()> handler);
    void clearWakeHandler(const void *owner);

    // Each sound is scaled by this before the sum, which leaves room for
    // four channels at once; the limiter catches the rest.
    static constexpr float kChannelGain = 0.8f;
    static constexpr float kCeiling = 0.98f;

private:
    struct Slot
    {
        std::string name;
        PcmPtr pcm;
        std::shared_ptr<PcmStream> stream;
        std::int64_t position = 0;
        bool playing = false;
        std::uint64_t playId = 0;
    };

    Slot &slot(const std::string &channel); // under m_mutex
    const Slot *find(const std::string &channel) const; // under m_mutex
    bool playing(const std::string &channel, std::uint64_t id) const;
    std::int64_t resumeLocked(); // under m_mutex
    void noteWakeLocked(); // under m_mutex
    std::int64_t sleptFramesLocked() const;
    void wake();

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::uint64_t m_nextPlayId = 1;
    float m_envelope = 0.0f;
    float m_release;
    std::atomic<std::int64_t> m_framesMixed{0};
    bool m_asleep = false; // under m_mutex, as the three below
    bool m_wakePending = false;
    std::chrono::steady_clock::time_point m_sleptAt;
    std::chrono::steady_clock::time_point m_frozenAt;

    std::mutex m_wakeMutex;
    const void *m_wakeOwner = nullptr;
    std::function<void()> m_wakeHandler;

    std::mutex m_tickMutex;
    std::condition_variable m_tick;
};

} // namespace sound
