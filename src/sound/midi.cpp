#include "sound/midi.h"

#include "sound/decode.h"
#include "sound/dynlib.h"
#include "sound/midicheck.h"
#include "sound/midilength.h"
#include "sound/pcmbuilder.h"

#include <QFile>

#include <fluidsynth.h> // declarations only; the library is opened at run time

#include <algorithm>
#include <cmath>
#include <map>

namespace sound {

#define FAREBOARD_FLUID_FUNCTIONS(X)                                                                                   \
    X(new_fluid_settings)                                                                                              \
    X(delete_fluid_settings)                                                                                           \
    X(fluid_settings_setint)                                                                                           \
    X(fluid_settings_setnum)                                                                                           \
    X(fluid_settings_setstr)                                                                                           \
    X(new_fluid_synth)                                                                                                 \
    X(delete_fluid_synth)                                                                                              \
    X(fluid_synth_sfload)                                                                                              \
    X(fluid_synth_system_reset)                                                                                        \
    X(fluid_synth_write_float)                                                                                         \
    X(fluid_synth_get_active_voice_count)                                                                              \
    X(new_fluid_player)                                                                                                \
    X(delete_fluid_player)                                                                                             \
    X(fluid_player_add_mem)                                                                                            \
    X(fluid_player_play)                                                                                               \
    X(fluid_player_stop)                                                                                               \
    X(fluid_player_get_status)                                                                                         \
    X(fluid_player_get_current_tick)                                                                                   \
    X(fluid_player_get_total_ticks)                                                                                    \
    X(fluid_set_log_function)

// The synthesiser's functions, looked up in its library.
struct FluidApi
{
    FAREBOARD_FLUID_FUNCTIONS(FAREBOARD_DL_MEMBER)
    std::once_flag logInstalled;
};

namespace {

// Opened once for the whole process and kept to the end: its log functions
// are installed into it. A library that is missing is tried again on the
// next MIDI file.
FluidApi *openFluid(const QString &library, QString *error)
{
    return openLibraryOnce<FluidApi>(library, "MIDI synthesiser", error, [](FluidApi &api, SymbolLookup &look) {
        FAREBOARD_FLUID_FUNCTIONS(FAREBOARD_DL_LOOKUP)
    });
}

// fluidsynth reports broken files only through its log, which is one for the
// whole process; renders are serialised so the flag belongs to one of them.
std::mutex g_logMutex;
bool *g_errorFlag = nullptr;
QString *g_errorText = nullptr;

void onFluidError(int, const char *message, void *)
{
    if (g_errorFlag)
        *g_errorFlag = true;
    if (g_errorText && g_errorText->isEmpty())
        *g_errorText = QString::fromUtf8(message);
}

void onFluidChatter(int, const char *, void *) { }

void installLogHandlers(FluidApi &fluid)
{
    std::call_once(fluid.logInstalled, [&fluid] {
        fluid.fluid_set_log_function(FLUID_PANIC, onFluidError, nullptr);
        fluid.fluid_set_log_function(FLUID_ERR, onFluidError, nullptr);
        fluid.fluid_set_log_function(FLUID_WARN, onFluidChatter, nullptr);
        fluid.fluid_set_log_function(FLUID_INFO, onFluidChatter, nullptr);
        fluid.fluid_set_log_function(FLUID_DBG, onFluidChatter, nullptr);
    });
}

// fluidsynth's own gain (0.2) is far below a WAV chime; this brings a
// General MIDI phrase to a comparable level and the mixer's limiter keeps
// full chords from clipping.
constexpr double kSynthGain = 2.5;
constexpr int kBlock = 512;
// Release tails longer than this after the last event are cut.
constexpr double kMaxTail = 3.0;
// A released voice counts as sounding long after it has faded; below this
// (about -66 dB) the piece has ended.
constexpr float kQuiet = 0.0005f;

float blockPeak(const float *block)
{
    float p = 0;
    for (int i = 0; i < kBlock * kOutputChannels; ++i)
        p = std::max(p, std::fabs(block[i]));
    return p;
}

PcmPtr refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return nullptr;
}

// Catches the synthesiser's error reports for one rendering.
struct ErrorCapture
{
    bool failed = false;
    QString message;
    ErrorCapture()
    {
        g_errorFlag = &failed;
        g_errorText = &message;
    }
    ~ErrorCapture()
    {
        g_errorFlag = nullptr;
        g_errorText = nullptr;
    }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;
};

// A long piece plays from its first block on, in a sound sized for its
// events and the longest tail.
std::shared_ptr<Pcm> growingSound(double length, double maxSeconds)
{
    auto growing = std::make_shared<Pcm>();
    growing->fill = std::make_shared<PcmFill>();
    const std::int64_t frames = std::min<std::int64_t>(std::int64_t((length + kMaxTail) * kOutputRate) + kBlock,
                                                       std::int64_t(maxSeconds * kOutputRate));
    growing->samples.resize(size_t(frames) * kOutputChannels);
    return growing;
}

// Where one rendering's blocks go, and how it went.
struct Rendering
{
    explicit Rendering(double maxSeconds) : pcm(std::int64_t(maxSeconds * kOutputRate)) { }
    std::shared_ptr<Pcm> growing; // played while it is rendered, or none
    PcmBuilder pcm; // the whole piece, without a growing sound
    bool ok = false;
    bool tooLong = false;
    bool handedOver = false;
    bool abandoned = false;
};

// False when the rendering stops at this block.
bool storeBlock(Rendering &r, const float *out, const SoundStarted &started)
{
    if (!r.growing) {
        if (r.pcm.append(out, kBlock))
            return true;
        r.ok = false;
        r.tooLong = true;
        return false;
    }
    PcmFill &fill = *r.growing->fill;
    const std::int64_t at = fill.frames.load(std::memory_order_relaxed);
    if ((at + kBlock) * kOutputChannels > std::int64_t(r.growing->samples.size())) {
        r.ok = false;
        r.tooLong = true;
        return false;
    }
    std::copy(out, out + kBlock * kOutputChannels, r.growing->samples.begin() + at * kOutputChannels);
    fill.frames.store(at + kBlock, std::memory_order_release);
    if (!r.handedOver) {
        r.handedOver = true;
        started(r.growing);
    } else if (r.growing.use_count() == 1) {
        r.abandoned = true;
        return false;
    }
    return true;
}

// The player idles for a while after the last event; the piece ends with
// its last tick once no voice sounds any more, or after the longest tail.
bool pieceEnded(const FluidApi &f, fluid_synth_t *synth, fluid_player_t *player, const float *out,
                std::int64_t &tailBlocks)
{
    const int status = f.fluid_player_get_status(player);
    const int total = f.fluid_player_get_total_ticks(player);
    const bool lastTick =
        status != FLUID_PLAYER_PLAYING || (total > 0 && f.fluid_player_get_current_tick(player) >= total);
    if (!lastTick)
        return false;
    if (f.fluid_synth_get_active_voice_count(synth) == 0 || blockPeak(out) < kQuiet)
        return true;
    return ++tailBlocks * kBlock > std::int64_t(kMaxTail * kOutputRate);
}

void renderBlocks(const FluidApi &f, fluid_synth_t *synth, fluid_player_t *player, const bool &failed, Rendering &r,
                  const SoundStarted &started)
{
    std::int64_t tailBlocks = 0;
    std::vector<float> block(size_t(kBlock) * kOutputChannels);
    while (r.ok) {
        float *out = block.data();
        f.fluid_synth_write_float(synth, kBlock, out, 0, 2, out, 1, 2);
        // A truncated file is accepted by the player and reported here.
        if (failed) {
            r.ok = false;
            break;
        }
        if (!storeBlock(r, out, started) || pieceEnded(f, synth, player, out, tailBlocks))
            break;
    }
}

// Drops the growing sound's quiet end, as a whole rendering's, and tells
// its player that nothing more comes; the frames it keeps.
std::int64_t endGrowing(Pcm &growing)
{
    std::int64_t end = growing.fill->frames.load(std::memory_order_relaxed);
    while (end > 0 && std::fabs(growing.samples[size_t(2 * end - 1)]) < kQuiet
           && std::fabs(growing.samples[size_t(2 * end - 2)]) < kQuiet)
        --end;
    growing.fill->frames.store(end, std::memory_order_release);
    growing.fill->done.store(true, std::memory_order_release);
    return end;
}

PcmPtr finishRendering(Rendering &r, const QString &message, double maxSeconds, QString *error)
{
    const QString noSound = QStringLiteral("the MIDI file holds no sound");
    if (r.growing) {
        const std::int64_t end = endGrowing(*r.growing);
        if (r.abandoned)
            return refuse(error, kDecodeAbandoned);
        if (r.ok && end == 0)
            return refuse(error, noSound);
        if (r.ok)
            return r.growing;
    }
    if (!r.ok) {
        if (r.tooLong)
            return refuse(error, QStringLiteral("longer than %1 s").arg(maxSeconds));
        return refuse(error, message.isEmpty() ? QStringLiteral("not a playable MIDI file") : message);
    }
    r.pcm.trimQuietEnd(kQuiet);
    if (r.pcm.frames() == 0)
        return refuse(error, noSound);
    return r.pcm.finish();
}

} // namespace

QString systemSoundFont()
{
    static const char *const candidates[] = {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/soundfonts/default.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    for (const char *path : candidates) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

QString defaultSynthLibrary()
{
    return QStringLiteral(FAREBOARD_FLUIDSYNTH_SONAME);
}

MidiRenderer::MidiRenderer(QString soundFont, QString library)
    : m_soundFont(std::move(soundFont)), m_library(std::move(library))
{ }

MidiRenderer::~MidiRenderer()
{
    if (m_synth)
        m_fluid->delete_fluid_synth(m_synth);
    if (m_settings)
        m_fluid->delete_fluid_settings(m_settings);
}

bool MidiRenderer::ensureSynth(QString *error)
{
    if (m_synth)
        return true;
    if (m_soundFont.isEmpty()) {
        if (error)
            *error = QStringLiteral("no General MIDI soundfont installed");
        return false;
    }
    if (!m_fluid)
        m_fluid = openFluid(m_library, error);
    if (!m_fluid)
        return false;
    installLogHandlers(*m_fluid);
    const FluidApi &f = *m_fluid;
    m_settings = f.new_fluid_settings();
    f.fluid_settings_setnum(m_settings, "synth.sample-rate", kOutputRate);
    f.fluid_settings_setnum(m_settings, "synth.gain", kSynthGain);
    f.fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    f.fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    // Dry: the effects' tails would run from one piece into the next, as
    // the synthesiser is kept between pieces.
    f.fluid_settings_setint(m_settings, "synth.reverb.active", 0);
    f.fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    // The player must follow the rendered samples, not the wall clock.
    f.fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    m_synth = f.new_fluid_synth(m_settings);
    if (!m_synth || f.fluid_synth_sfload(m_synth, QFile::encodeName(m_soundFont).constData(), 1) == FLUID_FAILED) {
        if (error)
            *error = QStringLiteral("cannot load the soundfont %1").arg(m_soundFont);
        if (m_synth)
            f.delete_fluid_synth(m_synth);
        f.delete_fluid_settings(m_settings);
        m_synth = nullptr;
        m_settings = nullptr;
        return false;
    }
    return true;
}

bool MidiRenderer::prepare(QString *error)
{
    std::lock_guard lock(m_mutex);
    std::lock_guard logLock(g_logMutex);
    return ensureSynth(error);
}

PcmPtr MidiRenderer::render(const QByteArray &file, QString *error, const SoundStarted &started)
{
    // The synthesiser's reader can loop without end on a broken file.
    if (!checkMidiFile(file, error))
        return nullptr;
    // Refused before a second of rendering when its events alone last too
    // long (one note held for ten minutes); the rendering keeps the bound
    // for what this reading cannot tell.
    const double length = midiLength(file);
    if (length > m_maxSeconds)
        return refuse(error, QStringLiteral("longer than %1 s").arg(m_maxSeconds));
    Rendering rendering(m_maxSeconds);
    if (started && length > 2.0)
        rendering.growing = growingSound(length, m_maxSeconds);
    std::lock_guard lock(m_mutex);
    std::lock_guard logLock(g_logMutex);
    ErrorCapture capture;

    if (!ensureSynth(error))
        return nullptr;
    const FluidApi &f = *m_fluid;
    f.fluid_synth_system_reset(m_synth);

    fluid_player_t *player = f.new_fluid_player(m_synth);
    if (!player)
        return refuse(error, QStringLiteral("cannot create a MIDI player"));
    rendering.ok = f.fluid_player_add_mem(player, file.constData(), size_t(file.size())) == FLUID_OK
        && f.fluid_player_play(player) == FLUID_OK;
    renderBlocks(f, m_synth, player, capture.failed, rendering, started);
    f.fluid_player_stop(player);
    f.delete_fluid_player(player);
    f.fluid_synth_system_reset(m_synth);
    return finishRendering(rendering, capture.message, m_maxSeconds, error);
}

} // namespace sound
