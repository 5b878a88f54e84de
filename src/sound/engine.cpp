/*
 * Plays files, ready samples and streams on named channels of one mixer, driven by a silent output
 * until a separate thread has opened the audio device and swapped it in. A file comes from the
 * cache or is decoded, as MIDI or as samples: open does this on the caller's thread, playFile on a
 * single loader thread. A ticket in m_pending ties a queued load to its channel; a later call that
 * changes the channel removes or replaces it, and the late sound is dropped. Where both are
 * needed, m_outputMutex is taken before m_stateMutex.
 */
#include "sound/engine.h"

#include "sound/midicheck.h"

#include "sound/decode.h"
#include "sound/sndfileapi.h"
#include "sound/soundlog.h"

#include "host/osinfo.h"

#include <QFile>

namespace sound {

namespace {

std::string key(const QString &channel)
{
    return channel.toStdString();
}

} // namespace

Engine::Engine(EngineOptions options)
    : m_midi(options.soundFont, options.synthLibrary), m_sndfileLibrary(options.sndfileLibrary),
      m_cache(options.cacheBytes), m_tap(options.tap)
{
    // Mixing starts silently at once, so channels can be played and waited for while the device is
    // still being opened.
    m_output = startNullOutput(m_mixer, options.tap, options.capturePath);
    m_outputName = m_output->name();
    if (options.output != EngineOptions::Output::Device)
        return;
    QString name = host::executableBaseName();
    if (name.isEmpty())
        name = QStringLiteral("fareboard");
    DeviceOpener opener = std::move(options.deviceOpener);
    if (!opener) {
        // Read here: the environment the program was started with.
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        // The settings are captured by value: this runs on the device thread, when `options` may
        // be gone.
        opener = [driver, library = options.audioLibrary,
                  frames = options.deviceFrames](Mixer &mixer, MixTap tap, const QString &appName, QString *error) {
            return openDeviceOutput(mixer, std::move(tap), appName, error, driver, library, frames);
        };
    }
    // Set before the thread starts, so that a waitForDevice right after construction really waits.
    m_deviceSettled = false;
    m_deviceError = QStringLiteral("the audio device is not open yet");
    m_deviceThread = std::thread([this, opener = std::move(opener), name] { openDevice(opener, name); });
}

Engine::~Engine()
{
    {
        // Under the lock, so the loader cannot miss the flag between its check and its wait. A job
        // already running is finished, but with its ticket gone it opens nothing in the mixer.
        std::lock_guard lock(m_loadMutex);
        m_loaderQuit = true;
        m_jobs.clear();
        m_pending.clear();
    }
    m_loadWake.notify_all();
    if (m_loaderThread.joinable())
        m_loaderThread.join();
    m_closing = true;
    if (m_deviceThread.joinable())
        m_deviceThread.join();
}

void Engine::openDevice(const DeviceOpener &opener, const QString &appName)
{
    // No lock is held while the opener runs, so a slow device does not block the status calls.
    QString error;
    std::unique_ptr<Output> device = opener(m_mixer, m_tap, appName, &error);
    // Here rather than on the first sound, which is played on the user's
    // thread: the decoder's library and its codecs.
    openSndfile(nullptr, m_sndfileLibrary);
    if (!device) {
        qCWarning(fareboard_sound).noquote() << "no audio device, the sound is mixed silently:" << error;
        setState(false, error.isEmpty() ? QStringLiteral("no audio device") : error, true);
        return;
    }
    std::lock_guard lock(m_outputMutex);
    if (m_closing)
        return; // the device closes here, on this thread
    // The null output stops after the block it is mixing; the device then
    // goes on from that very frame.
    m_output = std::move(device);
    m_output->start();
    {
        // The name is set before setState, which changes it only when there is no device.
        std::lock_guard state(m_stateMutex);
        m_outputName = m_output->name();
    }
    setState(true, QString(), true);
}

void Engine::setState(bool hasDevice, const QString &error, bool settled)
{
    {
        std::lock_guard lock(m_stateMutex);
        m_hasDevice = hasDevice;
        m_deviceError = error;
        if (!hasDevice)
            m_outputName = QStringLiteral("null");
        m_deviceSettled = settled;
    }
    m_settled.notify_all();
}

QString Engine::outputName() const
{
    std::lock_guard lock(m_stateMutex);
    return m_outputName;
}

bool Engine::hasDevice() const
{
    std::lock_guard lock(m_stateMutex);
    return m_hasDevice;
}

QString Engine::deviceError() const
{
    std::lock_guard lock(m_stateMutex);
    return m_deviceError;
}

void Engine::waitForDevice() const
{
    std::unique_lock lock(m_stateMutex);
    m_settled.wait(lock, [this] { return m_deviceSettled; });
}

PcmPtr Engine::load(const QString &path, QString *error, const SoundStarted &started)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    // Twelve bytes hold "RIFF", the length and the "RMID" at offset 8; peek leaves the position at
    // 0, so the read below still gets them.
    if (looksLikeMidi(file.peek(12))) {
        // Read no more than a MIDI file may hold: a larger one is refused.
        const QByteArray bytes = standardMidiFile(file.read(kMaxMidiBytes + 1));
        return m_midi.render(bytes, error, started);
    }
    file.close();
    return decodeAudioFile(path, error, m_sndfileLibrary, started);
}

PcmPtr Engine::decodeCached(const QString &path, QString *error, const SoundStarted &started)
{
    // Decoded once per version of the file: a failure is logged once, the
    // board says nothing of it.
    QString why;
    PcmPtr pcm = m_cache.get(
        path,
        [this, &started](const QString &p, QString *e) {
            PcmPtr loaded = load(p, e, started);
            if (!loaded && !(e && *e == kDecodeAbandoned))
                qCWarning(fareboard_sound).noquote() << "cannot play" << p << "-" << (e ? *e : QString());
            return loaded;
        },
        &why);
    // A sound left while it was decoded is no failure of its file.
    if (!pcm && why == kDecodeAbandoned)
        m_cache.forget(path);
    if (error)
        *error = why;
    return pcm;
}

void Engine::forgetPending(const std::string &channel)
{
    std::lock_guard lock(m_loadMutex);
    m_pending.erase(channel);
}

// On failure the channel keeps the sound it had, though a load still queued for it is dropped.
bool Engine::open(const QString &channel, const QString &path, QString *error)
{
    forgetPending(key(channel));
    PcmPtr pcm = decodeCached(path, error);
    if (!pcm)
        return false;
    open(channel, std::move(pcm));
    return true;
}

void Engine::open(const QString &channel, PcmPtr pcm)
{
    forgetPending(key(channel));
    m_mixer.open(key(channel), std::move(pcm));
}

void Engine::playFile(const QString &channel, const QString &path)
{
    const std::string name = key(channel);
    PcmPtr known;
    switch (m_cache.peek(path, &known)) {
    case SoundCache::Known::Sound:
        forgetPending(name);
        m_mixer.open(name, std::move(known));
        m_mixer.playFromStart(name);
        return;
    // The request still replaces an earlier one, so a queued load must not start; what the channel
    // holds is left alone.
    case SoundCache::Known::Failure:
        forgetPending(name);
        return;
    case SoundCache::Known::Nothing:
        break;
    }
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_loadMutex);
        // Two quick calls for one channel may draw tickets 5 and 6: m_pending then holds 6, and
        // the job with 5 finds it is no longer wanted.
        ticket = m_nextTicket++;
        m_pending[name] = ticket;
    }
    post([this, name, path, ticket] {
        bool started = false;
        const auto start = [&](PcmPtr pcm) {
            // Held until the mixer plays the sound: a stop or close on another thread either
            // removes the ticket first, or waits here and then acts on the opened sound.
            std::lock_guard lock(m_loadMutex);
            auto it = m_pending.find(name);
            if (it == m_pending.end() || it->second != ticket)
                return; // the channel has been given something else meanwhile
            m_pending.erase(it);
            started = true;
            if (!pcm)
                return;
            m_mixer.open(name, std::move(pcm));
            m_mixer.playFromStart(name);
        };
        // A long sound starts with its first block and is decoded on as it plays.
        PcmPtr pcm = decodeCached(path, nullptr, start);
        // Short sounds, failures and stale tickets get here with `started` false; for a stale
        // ticket the check in `start` drops the sound again.
        if (!started)
            start(std::move(pcm));
    });
}

// Checks the file on the loader thread, in turn with the queued loads; anything but MIDI needs no
// preparation here.
void Engine::prepare(const QString &path)
{
    if (path.isEmpty())
        return;
    post([this, path] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && looksLikeMidi(file.peek(12)))
            m_midi.prepare();
    });
}

void Engine::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_loadMutex);
        if (m_loaderQuit)
            return;
        m_jobs.push_back(std::move(job));
        if (!m_loaderThread.joinable())
            m_loaderThread = std::thread([this] { runLoader(); });
    }
    m_loadWake.notify_one();
}

void Engine::runLoader()
{
    std::unique_lock lock(m_loadMutex);
    for (;;) {
        m_loadWake.wait(lock, [this] { return m_loaderQuit || !m_jobs.empty(); });
        if (m_loaderQuit)
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Covers the time when the queue is empty but its last job still runs, so that
        // waitForLoads does not return early.
        m_loading = true;
        // Jobs lock m_loadMutex themselves, so holding it here would deadlock.
        lock.unlock();
        job();
        job = nullptr; // what it holds goes here, off the caller's thread
        lock.lock();
        m_loading = false;
        if (m_jobs.empty())
            m_loadIdle.notify_all();
    }
    // Quitting with jobs unfinished must also release waitForLoads.
    m_loading = false;
    m_loadIdle.notify_all();
}

void Engine::waitForLoads()
{
    std::unique_lock lock(m_loadMutex);
    m_loadIdle.wait(lock, [this] { return m_loaderQuit || (m_jobs.empty() && !m_loading); });
}

// Restarts what the channel already holds; a queued load is dropped so that it cannot replace that
// sound later.
bool Engine::play(const QString &channel)
{
    forgetPending(key(channel));
    return m_mixer.playFromStart(key(channel));
}

void Engine::stop(const QString &channel)
{
    forgetPending(key(channel));
    m_mixer.stop(key(channel));
}

void Engine::close(const QString &channel)
{
    forgetPending(key(channel));
    m_mixer.close(key(channel));
}

bool Engine::isOpen(const QString &channel) const
{
    return m_mixer.isOpen(key(channel));
}

bool Engine::isPlaying(const QString &channel) const
{
    return m_mixer.isPlaying(key(channel));
}

bool Engine::waitUntilEnded(const QString &channel)
{
    if (m_mixer.waitUntilEnded(key(channel)))
        return true;
    {
        std::lock_guard lock(m_outputMutex);
        // With no device there is nothing to fall back from, so the failed wait stands.
        if (!hasDevice())
            return false;
        // The device has stopped taking sound (its server went away): go on
        // silently at real-time pace rather than stall every later wait.
        qCWarning(fareboard_sound) << "the audio device stopped taking sound; the rest is mixed silently";
        // The device output is destroyed before the silent one is started, so that two outputs do
        // not drive the mixer at once.
        m_output.reset();
        m_output = startNullOutput(m_mixer, m_tap);
        setState(false, QStringLiteral("the audio device stopped"), true);
    }
    return m_mixer.waitUntilEnded(key(channel));
}

// The caller and the mixer share the returned stream.
std::shared_ptr<PcmStream> Engine::openStream(const QString &channel, int rate, int channels)
{
    auto stream = std::make_shared<PcmStream>(rate, channels);
    forgetPending(key(channel));
    m_mixer.openStream(key(channel), stream);
    return stream;
}

} // namespace sound
