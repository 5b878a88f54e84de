#include "sound/output.h"

#include "sound/dynlib.h"
#include "sound/mixer.h"
#include "sound/sndfileapi.h"

#include <QFile>

// Declarations only: SDL and ALSA are opened at run time, on the engine's
// device thread, so that a start never pays for them (SDL brings some forty
// libraries: X11, Wayland, the sound server's client).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <alsa/error.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sound {

#define FAREBOARD_SDL_FUNCTIONS(X)                                                                                     \
    X(SDL_SetHint)                                                                                                     \
    X(SDL_SetHintWithPriority)                                                                                         \
    X(SDL_InitSubSystem)                                                                                               \
    X(SDL_QuitSubSystem)                                                                                               \
    X(SDL_GetError)                                                                                                    \
    X(SDL_GetCurrentAudioDriver)                                                                                       \
    X(SDL_OpenAudioDevice)                                                                                             \
    X(SDL_PauseAudioDevice)                                                                                            \
    X(SDL_CloseAudioDevice)

namespace {

// SDL's functions, looked up in its library, and ALSA's error handler when
// ALSA is there (SDL works without it, through the sound server).
struct SdlApi
{
    FAREBOARD_SDL_FUNCTIONS(FAREBOARD_DL_MEMBER)
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler = nullptr;
};

// Opened once for the process and kept; a missing library is tried again
// on the next engine.
const SdlApi *openSdl(const QString &library, QString *error)
{
    return openLibraryOnce<SdlApi>(library, "audio library", error, [](SdlApi &api, SymbolLookup &look) {
        FAREBOARD_SDL_FUNCTIONS(FAREBOARD_DL_LOOKUP)
        // SDL has loaded ALSA already where it uses it; this only finds it.
        if (!look.missing()) {
            if (void *alsa = dlopen(FAREBOARD_ALSA_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD))
                api.snd_lib_error_set_handler =
                    reinterpret_cast<decltype(&::snd_lib_error_set_handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        }
    });
}

// On a machine without a sound card ALSA explains at length on stderr why
// it has none; the reason that matters is SDL's, kept in deviceError().
void quietAlsa(const char *, int, const char *, int, const char *, ...) { }

class DeviceOutput : public Output
{
public:
    DeviceOutput(const SdlApi &sdl, Mixer &mixer, MixTap tap, int frames)
        : m_sdl(sdl), m_mixer(mixer), m_tap(std::move(tap)), m_frames(frames)
    { }

    ~DeviceOutput() override
    {
        m_mixer.clearWakeHandler(this);
        if (m_keeper.joinable()) {
            {
                std::lock_guard lock(m_deviceMutex);
                m_quit = true;
            }
            m_keeperWake.notify_one();
            m_keeper.join();
        }
        if (m_device)
            m_sdl.SDL_CloseAudioDevice(m_device); // waits for a running callback
        if (m_initialised)
            m_sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(const QString &appName, QString *error, const QByteArray &driver)
    {
        // The driver the program was started with, even when its environment
        // changed since (the device opens on a thread, later).
        m_sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.isEmpty() ? nullptr : driver.constData(),
                                      SDL_HINT_OVERRIDE);
        // SDL must leave Ctrl+C and SIGTERM to the program.
        m_sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const QByteArray name = appName.toUtf8();
        m_sdl.SDL_SetHint(SDL_HINT_APP_NAME, name.constData());
        m_sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name.constData());
        if (m_sdl.snd_lib_error_set_handler)
            m_sdl.snd_lib_error_set_handler(quietAlsa);
        const bool ok = start(error);
        if (m_sdl.snd_lib_error_set_handler)
            m_sdl.snd_lib_error_set_handler(nullptr);
        return ok;
    }

    QString name() const override { return m_driver; }
    void start() override
    {
        // Paused as soon as every channel is idle, so that an idle board
        // costs no callback; resumed by the next sound, whose first callback
        // comes within one device period as it would unpaused. A paused SDL
        // device still sends silence to the sound server every period, so
        // once it has been paused for kCloseAfter it is closed, and the next
        // sound opens it again on the keeper's thread (a millisecond or two
        // with a sound server).
        m_mixer.setWakeHandler(this, [this] { wake(); });
        m_keeper = std::thread([this] { keep(); });
        m_sdl.SDL_PauseAudioDevice(m_device, 0);
    }

private:
    static constexpr auto kCloseAfter = std::chrono::seconds(2);

    // On the caller's thread, while the mixer sleeps.
    void wake()
    {
        std::lock_guard lock(m_deviceMutex);
        if (m_device) {
            // Waits for a callback that is pausing the device: the resume
            // comes after it.
            m_sdl.SDL_PauseAudioDevice(m_device, 0);
            m_paused = false;
            return;
        }
        m_wantOpen = true;
        m_keeperWake.notify_one();
    }

    void keep()
    {
        std::unique_lock lock(m_deviceMutex);
        while (!m_quit) {
            if (m_wantOpen) {
                m_wantOpen = false;
                if (!m_device && openDevice(nullptr)) {
                    m_paused = false;
                    m_sdl.SDL_PauseAudioDevice(m_device, 0);
                }
                continue;
            }
            const auto pausedAt =
                std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_pausedAt.load()));
            if (m_device && m_paused && m_mixer.asleep()) {
                const auto closeAt = pausedAt + kCloseAfter;
                if (std::chrono::steady_clock::now() >= closeAt) {
                    // A play meanwhile waits for this in wake(), then has
                    // the device opened again.
                    m_sdl.SDL_CloseAudioDevice(m_device);
                    m_device = 0;
                    m_paused = false;
                    continue;
                }
                m_keeperWake.wait_until(lock, closeAt);
                continue;
            }
            // While the device plays, the callback's note that it paused
            // may come unheard: look again now and then. A closed device
            // waits for wake() alone, which holds the lock.
            if (m_device)
                m_keeperWake.wait_for(lock, kCloseAfter);
            else
                m_keeperWake.wait(lock);
        }
    }

    bool openDevice(QString *error)
    {
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = kOutputChannels;
        want.samples = Uint16(std::clamp(m_frames, 128, 8192));
        want.callback = &DeviceOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        m_device = m_sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device == 0) {
            if (error)
                *error = QString::fromUtf8(m_sdl.SDL_GetError());
            return false;
        }
        return true;
    }

    bool start(QString *error)
    {
        if (m_sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error)
                *error = QString::fromUtf8(m_sdl.SDL_GetError());
            return false;
        }
        m_initialised = true;
        m_driver = QString::fromUtf8(m_sdl.SDL_GetCurrentAudioDriver());
        // SDL's file and dummy drivers run at no steady pace; the null output
        // does that job exactly.
        if (m_driver == QLatin1String("dummy") || m_driver == QLatin1String("disk")) {
            if (error)
                *error = QStringLiteral("no audio device (driver %1)").arg(m_driver);
            return false;
        }
        return openDevice(error);
    }

    static void callback(void *self, Uint8 *stream, int len)
    {
        auto *out = static_cast<DeviceOutput *>(self);
        const int frames = len / int(sizeof(float) * kOutputChannels);
        auto *samples = reinterpret_cast<float *>(stream);
        out->m_mixer.mix(samples, frames);
        if (out->m_tap)
            out->m_tap(samples, frames);
        // SDL's lock is held here and is recursive: a play that wakes the
        // device waits for this callback, so its resume comes after.
        if (out->m_mixer.sleepIfIdle()) {
            out->m_sdl.SDL_PauseAudioDevice(out->m_device, 1);
            out->m_pausedAt = std::chrono::steady_clock::now().time_since_epoch().count();
            out->m_paused = true;
            out->m_keeperWake.notify_one();
        }
    }

    const SdlApi &m_sdl;
    Mixer &m_mixer;
    MixTap m_tap;
    const int m_frames;
    std::atomic<SDL_AudioDeviceID> m_device{0};
    bool m_initialised = false;
    QString m_driver;

    // Held while the device opens, closes or resumes; never by the callback.
    std::mutex m_deviceMutex;
    std::condition_variable m_keeperWake;
    std::atomic<bool> m_paused{false};
    std::atomic<std::chrono::steady_clock::rep> m_pausedAt{0};
    bool m_wantOpen = false;
    bool m_quit = false;
    std::thread m_keeper;
};

class NullOutput : public Output
{
public:
    NullOutput(Mixer &mixer, MixTap tap, const QString &capturePath, int blockFrames)
        : m_mixer(mixer), m_tap(std::move(tap)), m_blockFrames(blockFrames > 0 ? blockFrames : 480)
    {
        if (!capturePath.isEmpty()) {
            SF_INFO info{};
            info.samplerate = kOutputRate;
            info.channels = kOutputChannels;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            if ((m_sf = openSndfile()))
                m_capture = m_sf->sf_open(QFile::encodeName(capturePath).constData(), SFM_WRITE, &info);
        }
        m_mixer.setWakeHandler(this, [this] {
            {
                std::lock_guard lock(m_wakeMutex);
                m_woken = true;
            }
            m_wake.notify_one();
        });
        m_thread = std::thread([this] { run(); });
    }

    ~NullOutput() override
    {
        m_mixer.clearWakeHandler(this);
        {
            std::lock_guard lock(m_wakeMutex);
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
        if (m_capture)
            m_sf->sf_close(m_capture);
    }

    QString name() const override { return QStringLiteral("null"); }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        std::vector<float> block(size_t(m_blockFrames) * kOutputChannels);
        // Deadlines count from one start so that rounding never adds up.
        auto start = Clock::now();
        std::int64_t blocks = 0;
        while (!m_quit) {
            if (m_mixer.sleepIfIdle()) {
                // Nothing plays: no tick until the next sound.
                {
                    std::unique_lock lock(m_wakeMutex);
                    m_wake.wait(lock, [this] { return m_woken || m_quit; });
                    m_woken = false;
                }
                writeSilence(m_mixer.resume(), block);
                if (m_quit)
                    break;
                // The first block of the sound is mixed at once.
                start = Clock::now() - std::chrono::nanoseconds(m_blockFrames * std::int64_t(1000000000) / kOutputRate);
                blocks = 0;
            }
            ++blocks;
            const auto deadline =
                start + std::chrono::nanoseconds(blocks * m_blockFrames * std::int64_t(1000000000) / kOutputRate);
            std::this_thread::sleep_until(deadline);
            m_mixer.mix(block.data(), m_blockFrames);
            if (m_capture)
                m_sf->sf_writef_float(m_capture, block.data(), m_blockFrames);
            if (m_tap)
                m_tap(block.data(), m_blockFrames);
            // After a long stall (a suspended machine) start afresh instead
            // of racing through the backlog.
            if (Clock::now() - deadline > std::chrono::milliseconds(500)) {
                start = Clock::now();
                blocks = 0;
            }
        }
    }

    // The capture and the tap see the time slept as silence, so that a
    // capture stays a true record of the output's time.
    void writeSilence(std::int64_t frames, std::vector<float> &block)
    {
        if (!m_capture && !m_tap)
            return;
        std::fill(block.begin(), block.end(), 0.0f);
        while (frames > 0) {
            const int n = int(std::min<std::int64_t>(frames, m_blockFrames));
            if (m_capture)
                m_sf->sf_writef_float(m_capture, block.data(), n);
            if (m_tap)
                m_tap(block.data(), n);
            frames -= n;
        }
    }

    Mixer &m_mixer;
    MixTap m_tap;
    const int m_blockFrames;
    const SndfileApi *m_sf = nullptr;
    SNDFILE *m_capture = nullptr;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

} // namespace

std::unique_ptr<Output> openDeviceOutput(Mixer &mixer, MixTap tap, const QString &appName, QString *error,
                                         const QByteArray &driver, const QString &library, int frames)
{
    const SdlApi *sdl = openSdl(library, error);
    if (!sdl)
        return nullptr;
    auto out = std::make_unique<DeviceOutput>(*sdl, mixer, std::move(tap), frames);
    if (!out->open(appName, error, driver))
        return nullptr;
    return out;
}

QString defaultAudioLibrary()
{
    return QStringLiteral(FAREBOARD_SDL2_SONAME);
}

std::unique_ptr<Output> startNullOutput(Mixer &mixer, MixTap tap, const QString &capturePath, int blockFrames)
{
    return std::make_unique<NullOutput>(mixer, std::move(tap), capturePath, blockFrames);
}

} // namespace sound
