#include "sound/openjtalk.h"

#include "sound/engine.h"
#include "sound/pcmstream.h"
#include "sound/soundlog.h"
#include "sound/workfolder.h"

#include "host/osinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace sound {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a piece may take before the program is given up.
constexpr auto SynthesisTimeout = std::chrono::seconds(60);
constexpr std::int64_t PushFrames = 2048;

QString settingsKey(const VoiceSettings &s)
{
    return s.voice + QLatin1Char('|') + QString::number(s.speed, 'f', 2) + QLatin1Char('|')
        + QString::number(s.pitch, 'f', 1) + QLatin1Char('|');
}

// In the synthesiser's child, between fork and exec: every descriptor of
// the program but the three standard ones closes at the exec (the sound
// server's shared memory, pipes), while QProcess's own report pipe, already
// closing at the exec, still tells a failed start. Only calls that are safe
// after a fork.
void closeInheritedOnExec(int openMax)
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3; fd < openMax; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

OpenJTalkSetup OpenJTalkSetup::defaults()
{
    OpenJTalkSetup s;
    s.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    s.dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
    s.voiceFolders = {QStringLiteral("/usr/share/hts-voice"),
                      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                          + QStringLiteral("/voices")};
    s.settingsFile = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/voice.ini");
    s.channel = host::ExecutableBaseName() + QStringLiteral("Voice");
    return s;
}

std::unique_ptr<OpenJTalkEngine> OpenJTalkEngine::create(Engine &audio, OpenJTalkSetup setup, QString *why)
{
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return std::unique_ptr<OpenJTalkEngine>();
    };
    const QFileInfo program(setup.program);
    if (setup.program.isEmpty() || !program.isFile() || !program.isExecutable())
        return fail(QStringLiteral("the program open_jtalk is not installed"));
    if (!QFileInfo(QDir(setup.dictionary).filePath(QStringLiteral("sys.dic"))).isFile())
        return fail(QStringLiteral("no dictionary in %1").arg(setup.dictionary));
    QStringList voices = findVoices(setup.voiceFolders);
    if (voices.isEmpty())
        return fail(QStringLiteral("no voice (.htsvoice) in %1").arg(setup.voiceFolders.join(QStringLiteral(", "))));
    // What a killed run left; that of a run going on meanwhile stays.
    removeStaleWorkFolders(workFolderParent(), host::ExecutableBaseName());
    std::unique_ptr<OpenJTalkEngine> engine(new OpenJTalkEngine(audio, std::move(setup), std::move(voices)));
    if (!engine->m_work.isValid())
        return fail(QStringLiteral("no folder for the synthesised speech"));
    return engine;
}

OpenJTalkEngine::OpenJTalkEngine(Engine &audio, OpenJTalkSetup setup, QStringList voices)
    : m_audio(audio), m_setup(std::move(setup)), m_voices(std::move(voices)),
      m_work(workFolderTemplate(workFolderParent(), host::ExecutableBaseName()))
{
    QSettings saved(m_setup.settingsFile, QSettings::IniFormat);
    m_settings.voice = saved.value(QStringLiteral("voice")).toString();
    if (!m_voices.contains(m_settings.voice)) {
        const auto standard = std::find_if(m_voices.begin(), m_voices.end(), [](const QString &v) {
            return v.contains(QLatin1String("nitech_jp_atr503_m001"));
        });
        m_settings.voice = standard != m_voices.end() ? *standard : m_voices.first();
    }
    m_settings.speed = std::clamp(saved.value(QStringLiteral("speed"), 1.0).toDouble(), 0.5, 2.0);
    m_settings.pitch = std::clamp(saved.value(QStringLiteral("pitch"), 0.0).toDouble(), -12.0, 12.0);
    m_settings.volume = std::clamp(saved.value(QStringLiteral("volume"), 100).toInt(), 0, 200);

    m_synthThread = std::thread([this] { synthesisLoop(); });
    m_feederThread = std::thread([this] { feederLoop(); });
}

OpenJTalkEngine::~OpenJTalkEngine()
{
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_synthThread.join();
    m_feederThread.join();
}

VoiceSettings OpenJTalkEngine::settings() const
{
    return m_settings;
}

void OpenJTalkEngine::setSettings(const VoiceSettings &settings)
{
    m_settings = settings;
    QSettings saved(m_setup.settingsFile, QSettings::IniFormat);
    saved.setValue(QStringLiteral("voice"), settings.voice);
    saved.setValue(QStringLiteral("speed"), settings.speed);
    saved.setValue(QStringLiteral("pitch"), settings.pitch);
    saved.setValue(QStringLiteral("volume"), settings.volume);
    saved.sync();
    prepare(m_preparedTexts);
}

std::vector<OpenJTalkEngine::Piece> OpenJTalkEngine::piecesOf(const QString &text, const VoiceSettings &settings,
                                                              bool urgent) const
{
    std::vector<Piece> out;
    const QString prefix = settingsKey(settings);
    for (const QString &p : splitForSynthesis(text, m_setup.maxChunkBytes))
        out.push_back({prefix + p, p, settings, urgent});
    return out;
}

void OpenJTalkEngine::speak(const QString &text)
{
    speakWith(text, m_settings);
}

void OpenJTalkEngine::speakWith(const QString &text, const VoiceSettings &settings)
{
    stop();
    std::uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        generation = m_generation;
    }
    const Clock::time_point at = Clock::now();
    // The text counts as spoken from the next turn of the event loop on, as
    // a speech component queues what it is handed.
    QTimer::singleShot(0, &m_context,
                       [this, generation, text, settings, at] { start(generation, text, settings, at); });
}

void OpenJTalkEngine::start(std::uint64_t generation, const QString &text, const VoiceSettings &settings,
                            std::chrono::steady_clock::time_point handedOver)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation || m_quit)
        return;
    Utterance u{generation, piecesOf(text, settings, true), settings.volume};
    m_timing = {};
    m_timing.handedOver = handedOver;
    if (u.pieces.empty())
        return;
    m_timing.wasPrepared = m_cache.count(u.pieces.front().key) > 0;
    // Its pieces go before anything prepared ahead, in their order.
    for (auto it = u.pieces.rbegin(); it != u.pieces.rend(); ++it)
        if (!m_cache.count(it->key))
            m_jobs.push_front(*it);
    for (const Piece &p : u.pieces)
        m_failed.erase(p.key);
    m_current = std::move(u);
    m_speaking = true;
    m_changed.notify_all();
}

void OpenJTalkEngine::stop()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    cancelLocked();
    m_audio.close(m_setup.channel);
    m_changed.notify_all();
}

void OpenJTalkEngine::cancelLocked()
{
    m_current.reset();
    if (m_stream)
        m_stream->cancel();
    m_stream.reset();
    m_speaking = false;
    std::erase_if(m_jobs, [](const Piece &p) { return p.urgent; });
}

bool OpenJTalkEngine::isSpeaking() const
{
    std::lock_guard lock(m_mutex);
    return m_speaking;
}

void OpenJTalkEngine::prepare(const QStringList &texts)
{
    m_preparedTexts = texts;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_jobs, [](const Piece &p) { return !p.urgent; });
    std::set<QString> queued;
    for (const QString &text : texts)
        for (Piece &p : piecesOf(text, m_settings, false))
            if (!m_cache.count(p.key) && queued.insert(p.key).second)
                m_jobs.push_back(std::move(p));
    m_changed.notify_all();
}

bool OpenJTalkEngine::isPrepared(const QString &text) const
{
    std::lock_guard lock(m_mutex);
    for (const Piece &p : piecesOf(text, m_settings, false))
        if (!m_cache.count(p.key))
            return false;
    return true;
}

bool OpenJTalkEngine::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.empty() && m_running.isEmpty();
}

OpenJTalkEngine::Timing OpenJTalkEngine::lastTiming() const
{
    std::lock_guard lock(m_mutex);
    return m_timing;
}

std::size_t OpenJTalkEngine::cacheBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_cacheBytes;
}

std::shared_ptr<const SpeechPcm> OpenJTalkEngine::cachedLocked(const QString &key)
{
    const auto it = m_cache.find(key);
    if (it == m_cache.end())
        return nullptr;
    it->second.lastUse = ++m_useClock;
    return it->second.pcm;
}

void OpenJTalkEngine::storeLocked(const QString &key, std::shared_ptr<const SpeechPcm> pcm)
{
    // The least recently spoken go first; what plays now is held by the feeder.
    while (!m_cache.empty() && m_cacheBytes + pcm->bytes() > m_setup.cacheBytes) {
        auto oldest = std::min_element(m_cache.begin(), m_cache.end(), [](const auto &a, const auto &b) {
            return a.second.lastUse < b.second.lastUse;
        });
        m_cacheBytes -= oldest->second.pcm->bytes();
        m_cache.erase(oldest);
    }
    m_cacheBytes += pcm->bytes();
    m_cache[key] = {std::move(pcm), ++m_useClock};
}

void OpenJTalkEngine::synthesisLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_jobs.empty()) {
            m_changed.wait(lock);
            continue;
        }
        Piece job = m_jobs.front();
        m_jobs.pop_front();
        if (m_cache.count(job.key) || (!job.urgent && m_failed.count(job.key)))
            continue;
        // Prepared ahead only while there is room: what is spoken now would
        // otherwise push out what is about to be spoken.
        if (!job.urgent && m_cacheBytes >= m_setup.cacheBytes / 4 * 3)
            continue;
        m_running = job.key;
        lock.unlock();
        double ms = 0;
        std::shared_ptr<const SpeechPcm> pcm = synthesise(job, &ms);
        lock.lock();
        m_running.clear();
        if (pcm && pcm->samples.empty() && !job.urgent) {
            // Given way to a text wanted now: back behind it.
            auto firstAhead = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Piece &p) { return !p.urgent; });
            m_jobs.insert(firstAhead, job);
        } else if (pcm && !pcm->samples.empty()) {
            storeLocked(job.key, pcm);
            if (m_current && !m_current->pieces.empty() && m_current->pieces.front().key == job.key)
                m_timing.synthesisMs = ms;
        } else {
            m_failed.insert(job.key);
        }
        m_changed.notify_all();
    }
}

// Runs the program on one piece. Nothing on failure; an empty sound when a
// piece prepared ahead gave way to one wanted now.
std::shared_ptr<const SpeechPcm> OpenJTalkEngine::synthesise(const Piece &piece, double *ms)
{
    const Clock::time_point begin = Clock::now();
    const QString out = m_work.filePath(QStringLiteral("piece%1.wav").arg(++m_jobFile));
    QProcess process;
    process.setProgram(m_setup.program);
    process.setArguments({QStringLiteral("-x"), m_setup.dictionary, QStringLiteral("-m"), piece.settings.voice,
                          QStringLiteral("-r"), QString::number(piece.settings.speed, 'f', 2), QStringLiteral("-fm"),
                          QString::number(piece.settings.pitch, 'f', 1), QStringLiteral("-ow"), out});
    const int openMax = int(std::clamp<long>(::sysconf(_SC_OPEN_MAX), 256, 65536));
    process.setChildProcessModifier([openMax] { closeInheritedOnExec(openMax); });
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000))
        return nullptr;
    // The text goes in on its input, never on the command line.
    process.write(piece.text.toUtf8() + '\n');
    process.closeWriteChannel();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(20)) {
        bool giveUp = Clock::now() - begin > SynthesisTimeout;
        bool giveWay = false;
        {
            std::lock_guard lock(m_mutex);
            giveUp = giveUp || m_quit;
            giveWay = !piece.urgent && !m_jobs.empty() && m_jobs.front().urgent;
        }
        if (giveUp || giveWay) {
            process.kill();
            process.waitForFinished(1000);
            QFile::remove(out);
            return giveWay && !giveUp ? std::make_shared<const SpeechPcm>() : nullptr;
        }
    }
    QFile file(out);
    std::optional<SpeechPcm> pcm;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && file.open(QIODevice::ReadOnly))
        pcm = parseWav(file.readAll());
    file.close();
    file.remove();
    *ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (!pcm || pcm->samples.empty())
        return nullptr;
    trimLeadingSilence(*pcm);
    return std::make_shared<const SpeechPcm>(std::move(*pcm));
}

void OpenJTalkEngine::feederLoop()
{
    std::unique_lock lock(m_mutex);
    std::uint64_t handled = 0;
    while (!m_quit) {
        if (!m_current || m_current->generation == handled) {
            m_changed.wait(lock);
            continue;
        }
        const Utterance u = *m_current;
        handled = u.generation;
        lock.unlock();
        const bool done = feed(u);
        lock.lock();
        if (done && m_generation == u.generation) {
            m_current.reset();
            m_stream.reset();
            m_speaking = false;
        }
    }
}

// Pushes the pieces' samples as they become ready; false when stopped.
bool OpenJTalkEngine::feed(const Utterance &u)
{
    std::shared_ptr<PcmStream> stream;
    std::vector<float> block;
    const float gain = float(u.volume) / 100.0f / 32768.0f;
    bool first = true;
    for (const Piece &piece : u.pieces) {
        std::shared_ptr<const SpeechPcm> pcm;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (m_quit || m_generation != u.generation)
                    return false;
                if ((pcm = cachedLocked(piece.key)) || m_failed.count(piece.key))
                    break;
                // Pushed out of the cache before its turn: make it again.
                const bool pending = m_running == piece.key
                    || std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Piece &p) { return p.key == piece.key; });
                if (!pending) {
                    auto firstAhead =
                        std::find_if(m_jobs.begin(), m_jobs.end(), [](const Piece &p) { return !p.urgent; });
                    m_jobs.insert(firstAhead, piece);
                    m_changed.notify_all();
                }
                m_changed.wait(lock);
            }
            if (!pcm)
                continue; // a piece the program could not speak is left out
            if (!stream) {
                stream = m_audio.openStream(m_setup.channel, pcm->rate, pcm->channels);
                m_stream = stream;
            }
        }
        const std::int64_t frames = std::int64_t(pcm->samples.size()) / pcm->channels;
        for (std::int64_t at = 0; at < frames; at += PushFrames) {
            const std::int64_t n = std::min(PushFrames, frames - at);
            block.resize(size_t(n * pcm->channels));
            const std::int16_t *in = pcm->samples.data() + at * pcm->channels;
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = float(in[i]) * gain;
            if (!stream->push(block.data(), n))
                return false;
            if (first) {
                first = false;
                std::lock_guard lock(m_mutex);
                if (m_generation == u.generation)
                    m_timing.firstSamples = Clock::now();
            }
        }
    }
    if (!stream)
        return true;
    stream->finish();
    while (!stream->ended() && !stream->cancelled()) {
        std::unique_lock lock(m_mutex);
        if (m_quit || m_generation != u.generation)
            return false;
        m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace sound
