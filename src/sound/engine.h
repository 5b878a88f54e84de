#pragma once

#include "sound/decode.h"
#include "sound/midi.h"
#include "sound/mixer.h"
#include "sound/output.h"
#include "sound/pcm.h"
#include "sound/pcmstream.h"
#include "sound/sndfileapi.h"
#include "sound/soundcache.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sound {

struct EngineOptions
{
    // Device: the sound card or server when one opens, else the null output.
    // Null: always the null output (tests, benchmarks).
    enum class Output { Device, Null };
    Output output = Output::Device;
    // Null output only: write everything mixed to this WAV file.
    QString capturePath;
    // Sees every mixed block on the output's thread.
    MixTap tap;
    QString soundFont = systemSoundFont();
    QString synthLibrary = defaultSynthLibrary();
    // Opens the device (Device only); empty: SDL's, from audioLibrary.
    // Tests give a fake.
    DeviceOpener deviceOpener;
    QString audioLibrary = defaultAudioLibrary();
    // Decodes WAV, MP3 and the rest; without it only MIDI plays.
    QString sndfileLibrary = defaultSndfileLibrary();
    // Bound of the decoded sounds kept for the next open of the same file;
    // 0 keeps none.
    std::size_t cacheBytes = SoundCache::kDefaultMaxBytes;
};

// The program's sound: named channels mixed into one output. Open a file on
// a channel (the file's content picks the decoder: WAV, MP3 and the other
// formats of libsndfile, or a Standard MIDI File), play it from its start,
// wait for its end, stop it, close it. Owned by the application and handed
// to whoever plays sounds.
class Engine
{
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The device opens on a thread of its own, for it can take a tenth of a
    // second (a sound server looked for, ALSA probed): until then, and for
    // good when none opens, the null output mixes at real-time pace. Once
    // it is open the mix moves to it; a sound already playing goes on from
    // where it stood. Nothing of this makes the caller wait.
    //
    // "null" while no device is open, else the system's audio driver.
    QString outputName() const;
    bool hasDevice() const;
    // Why no device is open, while none is.
    QString deviceError() const;
    // Blocks until the device is open or known not to open. For tools and
    // benchmarks; the program itself never waits for the device.
    void waitForDevice() const;

    // Decodes a file into the output format, always afresh, on the caller's
    // thread; nothing, with a reason, when it cannot be played (a sound
    // longer than kMaxSoundSeconds included).
    // With `started`, a long WAV is handed to it while it is still decoded
    // (see decodeAudioFile).
    PcmPtr load(const QString &path, QString *error = nullptr, const SoundStarted &started = {});

    // Opens the file on the channel, stopped at its start, ending the
    // channel's sound. When the file cannot be opened the channel is left as
    // it was and false returned. A file opened before and unchanged on disk
    // since is not decoded again, and a failure of it is remembered likewise
    // (see SoundCache).
    bool open(const QString &channel, const QString &path, QString *error = nullptr);
    void open(const QString &channel, PcmPtr pcm);
    // Opens the file on the channel and plays it from its start without
    // making the caller wait: a sound decoded before and unchanged on disk
    // since starts at once, and so does a failure known for the unchanged
    // file (nothing plays); anything else is decoded on the engine's loader
    // thread and starts as soon as it is ready, unless the channel has been
    // given another sound or command meanwhile. A file that cannot be
    // played leaves the channel as it was.
    void playFile(const QString &channel, const QString &path);
    // Readies what the file will need, on the loader thread: for a MIDI file
    // the synthesiser and its soundfont, so that its first play does not
    // wait for them. For the files named in the options, as they are named.
    void prepare(const QString &path);
    // Blocks until every file handed to playFile() or prepare() has been
    // dealt with. For tests, tools and benchmarks.
    void waitForLoads();
    bool play(const QString &channel);
    void stop(const QString &channel);
    void close(const QString &channel);
    bool isOpen(const QString &channel) const;
    bool isPlaying(const QString &channel) const;
    // Blocks until the channel's sound has ended; at once when it is not
    // playing. When the device stops taking sound meanwhile, the engine
    // goes on with the null output.
    bool waitUntilEnded(const QString &channel);

    // Starts a channel whose samples are pushed while it plays (speech);
    // ends the channel's sound before it.
    std::shared_ptr<PcmStream> openStream(const QString &channel, int rate, int channels);

    std::int64_t framesMixed() const { return m_mixer.framesMixed(); }
    Mixer &mixer() { return m_mixer; }
    SoundCache::Stats cacheStats() const { return m_cache.stats(); }

private:
    void openDevice(const DeviceOpener &opener, const QString &appName); // on m_deviceThread
    void setState(bool hasDevice, const QString &error, bool settled);
    PcmPtr decodeCached(const QString &path, QString *error, const SoundStarted &started = {});
    // Every command on a channel forgets a load still pending for it.
    void forgetPending(const std::string &channel);
    void post(std::function<void()> job);
    void runLoader(); // on m_loaderThread

    Mixer m_mixer;
    MidiRenderer m_midi;
    QString m_sndfileLibrary;
    SoundCache m_cache;
    MixTap m_tap;

    // What the getters read; never held while an output starts or stops.
    mutable std::mutex m_stateMutex;
    mutable std::condition_variable m_settled;
    bool m_hasDevice = false;
    bool m_deviceSettled = true;
    QString m_outputName;
    QString m_deviceError;

    // The loader thread, started with the first file it is given, asleep
    // while it has none. A pending play is known by its channel and ticket.
    std::mutex m_loadMutex;
    std::condition_variable m_loadWake;
    std::condition_variable m_loadIdle;
    std::deque<std::function<void()>> m_jobs;
    bool m_loading = false;
    bool m_loaderQuit = false;
    std::map<std::string, std::uint64_t> m_pending;
    std::uint64_t m_nextTicket = 1;
    std::thread m_loaderThread;

    // Held while the mix moves from one output to another.
    std::mutex m_outputMutex;
    std::atomic<bool> m_closing{false};
    std::unique_ptr<Output> m_output; // stops before the mixer goes
    std::thread m_deviceThread; // joined first, in the destructor
};

} // namespace sound
