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
#include <limits>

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
    s.channel = host::executableBaseName() + QStringLiteral("Voice");
    return s;
}

QString OpenJTalkEngine::unavailableReason(const OpenJTalkSetup &setup)
{
    const QFileInfo program(setup.program);
    if (setup.program.isEmpty() || !program.isFile() || !program.isExecutable())
        return QStringLiteral("open_jtalk が見つかりません");
    if (!QFileInfo(QDir(setup.dictionary).filePath(QStringLiteral("sys.dic"))).isFile())
        return QStringLiteral("辞書が見つかりません（%1）").arg(setup.dictionary);
    if (findVoices(setup.voiceFolders).isEmpty())
        return QStringLiteral("声（.htsvoice）が見つかりません（%1）")
            .arg(setup.voiceFolders.join(QStringLiteral("、")));
    return {};
}

std::unique_ptr<OpenJTalkEngine> OpenJTalkEngine::create(Engine &audio, OpenJTalkSetup setup, QString *why)
{
    const auto fail = [&](const QString &reason) {
        qCWarning(fareboard_speech).noquote() << "no speech:" << reason;
        if (why)
            *why = reason;
        return std::unique_ptr<OpenJTalkEngine>();
    };
    if (const QString missing = unavailableReason(setup); !missing.isEmpty())
        return fail(missing);
    // What a killed run left; that of a run going on meanwhile stays.
    removeStaleWorkFolders(workFolderParent(), host::executableBaseName());
    QStringList voices = findVoices(setup.voiceFolders);
    std::unique_ptr<OpenJTalkEngine> engine(new OpenJTalkEngine(audio, std::move(setup), std::move(voices)));
    if (!engine->m_work.isValid())
        return fail(QStringLiteral("合成した音声の作業フォルダーを作れません（%1）").arg(workFolderParent()));
    return engine;
}

OpenJTalkEngine::OpenJTalkEngine(Engine &audio, OpenJTalkSetup setup, QStringList voices)
    : m_audio(audio), m_setup(std::move(setup)), m_voices(std::move(voices)),
      m_work(workFolderTemplate(workFolderParent(), host::executableBaseName()))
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
    m_feedAt = 0;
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
    // The texts of another route, and of other settings, make room first.
    m_wanted.clear();
    m_aheadFullAt = std::numeric_limits<std::size_t>::max();
    for (const QString &text : texts)
        for (Piece &p : piecesOf(text, m_settings, false)) {
            if (!m_wanted.insert(p.key).second)
                continue;
            if (const auto it = m_cache.find(p.key); it != m_cache.end())
                it->second.spoken = false;
            else
                m_jobs.push_back(std::move(p));
        }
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
    // Texts prepared ahead that wait for room count as done for now.
    return m_running.isEmpty() && (m_jobs.empty() || !mayRunLocked(m_jobs.front()));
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

std::map<QString, QString> OpenJTalkEngine::brokenVoices() const
{
    std::lock_guard lock(m_mutex);
    return m_broken;
}

bool OpenJTalkEngine::voicesProbed() const
{
    std::lock_guard lock(m_mutex);
    return std::all_of(m_voices.begin(), m_voices.end(), [this](const QString &v) { return m_probed.count(v) > 0; });
}

int OpenJTalkEngine::synthesisRuns() const
{
    std::lock_guard lock(m_mutex);
    return m_runs;
}

QString OpenJTalkEngine::statusText() const
{
    std::lock_guard lock(m_mutex);
    QStringList lines{QStringLiteral("音声合成：%1").arg(m_setup.program),
                      QStringLiteral("辞書：%1").arg(m_setup.dictionary),
                      QStringLiteral("声：%1").arg(QFileInfo(m_settings.voice).completeBaseName())};
    if (!m_voiceNote.isEmpty())
        lines << m_voiceNote;
    for (const auto &[voice, error] : m_broken)
        lines << QStringLiteral("使えない声：%1（%2）").arg(QFileInfo(voice).completeBaseName(), error);
    if (!m_lastError.isEmpty())
        lines << QStringLiteral("最後の合成の失敗：%1").arg(m_lastError);
    return lines.join(QLatin1Char('\n'));
}

void OpenJTalkEngine::setStatusListener(std::function<void()> listener)
{
    m_statusListener = std::move(listener);
}

void OpenJTalkEngine::statusChanged()
{
    // From the engine's threads: the listener runs on the user's.
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            if (m_statusListener)
                m_statusListener();
        },
        Qt::QueuedConnection);
}

void OpenJTalkEngine::noteFailureLocked(const QString &error)
{
    m_lastError = error;
    statusChanged();
}

std::shared_ptr<const SpeechPcm> OpenJTalkEngine::cachedLocked(const QString &key)
{
    const auto it = m_cache.find(key);
    if (it == m_cache.end())
        return nullptr;
    it->second.lastUse = ++m_useClock;
    return it->second.pcm;
}

// The pieces of the text being spoken that are still to be pushed: never
// dropped from the cache, or the speech would stop until they are made again.
std::set<QString> OpenJTalkEngine::pinnedLocked() const
{
    std::set<QString> out;
    if (m_current)
        for (std::size_t i = m_feedAt; i < m_current->pieces.size(); ++i)
            out.insert(m_current->pieces[i].key);
    return out;
}

bool OpenJTalkEngine::mayRunLocked(const Piece &job) const
{
    const std::set<QString> pinned = pinnedLocked();
    std::size_t pinnedBytes = 0, routeBytes = 0;
    for (const auto &[key, entry] : m_cache) {
        if (pinned.count(key))
            pinnedBytes += entry.pcm->bytes();
        else if (m_wanted.count(key) && !entry.spoken)
            routeBytes += entry.pcm->bytes();
    }
    if (job.urgent) {
        // The text being spoken is made some way ahead of its speech, not
        // all of it at once: the next piece due always, further ones while
        // they take no more than half the cache.
        const bool next =
            m_current && m_feedAt < m_current->pieces.size() && m_current->pieces[m_feedAt].key == job.key;
        return next || pinnedBytes < m_setup.cacheBytes / 2;
    }
    // Ahead of time while the route's texts yet to be spoken and the text
    // being spoken leave room: entries of other routes and pieces spoken
    // already make room as they go. After a piece found no room, only once
    // some has been made.
    const std::size_t held = pinnedBytes + routeBytes;
    return held < m_setup.cacheBytes / 4 * 3 && held < m_aheadFullAt;
}

std::size_t OpenJTalkEngine::heldBytesLocked() const
{
    const std::set<QString> pinned = pinnedLocked();
    std::size_t held = 0;
    for (const auto &[key, entry] : m_cache)
        if (pinned.count(key) || (m_wanted.count(key) && !entry.spoken))
            held += entry.pcm->bytes();
    return held;
}

bool OpenJTalkEngine::storeLocked(const QString &key, std::shared_ptr<const SpeechPcm> pcm, bool urgent)
{
    const std::set<QString> pinned = pinnedLocked();
    // What goes first: entries of no text of the route, then the route's
    // pieces spoken already, then (for the text being spoken alone) the
    // route's pieces yet to be spoken; the least recently used first within
    // each. What is still to be pushed never goes.
    const auto rank = [&](const QString &k, const Cached &c) { return !m_wanted.count(k) ? 0 : c.spoken ? 1 : 2; };
    const int mayDrop = urgent ? 2 : 1;
    while (m_cacheBytes + pcm->bytes() > m_setup.cacheBytes) {
        auto victim = m_cache.end();
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (pinned.count(it->first) || rank(it->first, it->second) > mayDrop)
                continue;
            if (victim == m_cache.end()
                || std::pair(rank(it->first, it->second), it->second.lastUse)
                    < std::pair(rank(victim->first, victim->second), victim->second.lastUse))
                victim = it;
        }
        if (victim == m_cache.end())
            break;
        m_cacheBytes -= victim->second.pcm->bytes();
        m_cache.erase(victim);
    }
    // A piece prepared ahead that finds no room waits for the speech to
    // make some; one of the text being spoken is kept over the bound (the
    // lead in mayRunLocked keeps that small).
    if (!urgent && m_cacheBytes + pcm->bytes() > m_setup.cacheBytes)
        return false;
    m_cacheBytes += pcm->bytes();
    m_cache[key] = {std::move(pcm), ++m_useClock, false};
    return true;
}

void OpenJTalkEngine::synthesisLoop()
{
    std::unique_lock lock(m_mutex);
    // The chosen voice is tried first, so that one that does not speak is
    // never kept silently; the others when there is nothing else to do.
    probeVoice(m_settings.voice, lock);
    while (!m_quit) {
        if (m_jobs.empty()) {
            const auto unprobed =
                std::find_if(m_voices.begin(), m_voices.end(), [this](const QString &v) { return !m_probed.count(v); });
            if (unprobed != m_voices.end()) {
                probeVoice(*unprobed, lock);
                continue;
            }
            m_changed.wait(lock);
            continue;
        }
        Piece job = m_jobs.front();
        if (m_cache.count(job.key) || (!job.urgent && m_failed.count(job.key))) {
            m_jobs.pop_front();
            continue;
        }
        if (!mayRunLocked(job)) {
            // Until the speech moves on or other texts are handed over.
            m_changed.wait(lock);
            continue;
        }
        m_jobs.pop_front();
        m_running = job.key;
        lock.unlock();
        const Synthesis made = synthesise(job.text, job.settings, !job.urgent);
        lock.lock();
        m_running.clear();
        if (m_quit)
            break;
        if (made.gaveWay) {
            auto firstAhead = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Piece &p) { return !p.urgent; });
            m_jobs.insert(firstAhead, job);
        } else if (made.pcm) {
            if (!storeLocked(job.key, made.pcm, job.urgent)) {
                m_jobs.push_front(job); // made again once there is room
                m_aheadFullAt = heldBytesLocked();
            }
            if (m_current && !m_current->pieces.empty() && m_current->pieces.front().key == job.key)
                m_timing.synthesisMs = made.ms;
        } else {
            m_failed.insert(job.key);
            qCWarning(fareboard_speech).noquote() << made.error << "-" << job.text;
            noteFailureLocked(made.error);
        }
        m_changed.notify_all();
    }
}

void OpenJTalkEngine::probeVoice(const QString &voice, std::unique_lock<std::mutex> &lock)
{
    if (m_quit || m_probed.count(voice))
        return;
    m_probed.insert(voice);
    VoiceSettings settings = m_settings;
    settings.voice = voice;
    m_running = voice;
    lock.unlock();
    const Synthesis made = synthesise(QStringLiteral("はい。"), settings, false);
    lock.lock();
    m_running.clear();
    if (m_quit || made.pcm)
        return;
    qCWarning(fareboard_speech).noquote() << "the voice" << voice << "does not speak:" << made.error;
    m_broken[voice] = made.error;
    statusChanged();
    if (voice == m_settings.voice)
        QMetaObject::invokeMethod(
            &m_context, [this, voice] { useVoiceThatSpeaks(voice); }, Qt::QueuedConnection);
}

// On the user-interface thread, which owns the settings: a chosen voice
// that does not speak gives way to one that may, for this run only (the
// user's choice stays saved), and the frame says so.
void OpenJTalkEngine::useVoiceThatSpeaks(const QString &broken)
{
    if (m_settings.voice != broken)
        return;
    QString other;
    {
        std::lock_guard lock(m_mutex);
        for (const QString &v : std::as_const(m_voices))
            if (!m_broken.count(v)) {
                other = v;
                break;
            }
        m_voiceNote = other.isEmpty()
            ? QStringLiteral("声 %1 は話せません。ほかに声がありません").arg(QFileInfo(broken).completeBaseName())
            : QStringLiteral("声 %1 は話せないため、%2 を使います")
                  .arg(QFileInfo(broken).completeBaseName(), QFileInfo(other).completeBaseName());
    }
    if (!other.isEmpty()) {
        m_settings.voice = other;
        prepare(m_preparedTexts);
    }
    if (m_statusListener)
        m_statusListener();
}

namespace {

// Starts the program on one text's voice, to write its WAV to `out`.
void startProgram(QProcess &process, const OpenJTalkSetup &setup, const VoiceSettings &settings, const QString &out)
{
    process.setProgram(setup.program);
    process.setArguments({QStringLiteral("-x"), setup.dictionary, QStringLiteral("-m"), settings.voice,
                          QStringLiteral("-r"), QString::number(settings.speed, 'f', 2), QStringLiteral("-fm"),
                          QString::number(settings.pitch, 'f', 1), QStringLiteral("-ow"), out});
    const int openMax = int(std::clamp<long>(::sysconf(_SC_OPEN_MAX), 256, 65536));
    process.setChildProcessModifier([openMax] { closeInheritedOnExec(openMax); });
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
}

// Reads and removes the WAV the finished program wrote; why it cannot be
// used, or an empty text.
QString readProgramOutput(const QProcess &process, const QString &out, std::optional<SpeechPcm> &pcm)
{
    QString error;
    QFile file(out);
    if (process.exitStatus() != QProcess::NormalExit)
        error = QStringLiteral("open_jtalk が異常終了しました");
    else if (process.exitCode() != 0)
        error = QStringLiteral("open_jtalk が終了コード %1 で終わりました").arg(process.exitCode());
    else if (!file.open(QIODevice::ReadOnly))
        error = QStringLiteral("open_jtalk が WAV を書きませんでした");
    else if (!(pcm = parseWav(file.read(kMaxSpeechWavBytes))) || pcm->samples.empty())
        error = QStringLiteral("open_jtalk の書いた WAV が使えません（16 ビット、1～2 チャンネル、8～192 kHz でない）");
    file.close();
    file.remove();
    return error;
}

} // namespace

// Runs the program on one text. Gives up, with the reason, when the program
// fails or takes too long; gives way (mayGiveWay) to a text wanted now.
OpenJTalkEngine::Synthesis OpenJTalkEngine::synthesise(const QString &text, const VoiceSettings &settings,
                                                       bool mayGiveWay)
{
    Synthesis result;
    const Clock::time_point begin = Clock::now();
    QString out;
    {
        std::lock_guard lock(m_mutex);
        ++m_runs;
        out = m_work.filePath(QStringLiteral("piece%1.wav").arg(++m_jobFile));
    }
    QProcess process;
    startProgram(process, m_setup, settings, out);
    if (!process.waitForStarted(10000)) {
        result.error = QStringLiteral("open_jtalk を起動できません（%1）").arg(process.errorString());
        return result;
    }
    // The text goes in on its input, never on the command line.
    process.write(text.toUtf8() + '\n');
    process.closeWriteChannel();
    if (!awaitProgram(process, begin, mayGiveWay, out, result))
        return result;
    std::optional<SpeechPcm> pcm;
    result.error = readProgramOutput(process, out, pcm);
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (!result.error.isEmpty())
        return result;
    trimLeadingSilence(*pcm);
    result.pcm = std::make_shared<const SpeechPcm>(std::move(*pcm));
    return result;
}

// Waits for the program to finish; false, with the reason in `result`, when
// it is given up or gives way.
bool OpenJTalkEngine::awaitProgram(QProcess &process, std::chrono::steady_clock::time_point begin, bool mayGiveWay,
                                   const QString &out, Synthesis &result)
{
    const auto timeout = std::chrono::milliseconds(m_setup.timeoutMs);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(20)) {
        const bool late = Clock::now() - begin > timeout;
        bool quit = false;
        {
            std::lock_guard lock(m_mutex);
            quit = m_quit;
            result.gaveWay = mayGiveWay && !m_jobs.empty() && m_jobs.front().urgent;
        }
        if (late || quit || result.gaveWay) {
            process.kill();
            process.waitForFinished(1000);
            QFile::remove(out);
            if (late)
                result.error =
                    QStringLiteral("open_jtalk が %1 秒たっても終わりません").arg(m_setup.timeoutMs / 1000.0);
            else if (quit)
                result.error = QStringLiteral("止めました");
            result.gaveWay = result.gaveWay && !late && !quit;
            return false;
        }
    }
    return true;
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
    Feeding feeding;
    feeding.gain = float(u.volume) / 100.0f / 32768.0f;
    for (std::size_t index = 0; index < u.pieces.size(); ++index) {
        std::shared_ptr<const SpeechPcm> pcm;
        if (!awaitPiece(u, index, feeding, pcm))
            return false;
        if (pcm && !pushPiece(u, *pcm, feeding))
            return false;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_generation == u.generation) {
            m_feedAt = u.pieces.size();
            m_changed.notify_all();
        }
    }
    if (!feeding.stream)
        return true;
    feeding.stream->finish();
    while (!feeding.stream->ended() && !feeding.stream->cancelled()) {
        std::unique_lock lock(m_mutex);
        if (m_quit || m_generation != u.generation)
            return false;
        m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

// Waits until the piece is made, or has failed (`pcm` stays empty: a piece
// the program could not speak is left out), and opens the stream on the
// first sound; false when stopped.
bool OpenJTalkEngine::awaitPiece(const Utterance &u, std::size_t index, Feeding &feeding,
                                 std::shared_ptr<const SpeechPcm> &pcm)
{
    const Piece &piece = u.pieces[index];
    std::unique_lock lock(m_mutex);
    if (m_generation == u.generation) {
        m_feedAt = index;
        m_changed.notify_all(); // the synthesis may go further ahead
    }
    for (;;) {
        if (m_quit || m_generation != u.generation)
            return false;
        if ((pcm = cachedLocked(piece.key)) || m_failed.count(piece.key))
            break;
        // Not made yet, or (from an older run) no longer kept: make it next.
        const bool pending = m_running == piece.key
            || std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Piece &p) { return p.key == piece.key; });
        if (!pending) {
            m_jobs.push_front(piece);
            m_changed.notify_all();
        }
        m_changed.wait(lock);
    }
    if (!pcm)
        return true;
    m_cache[piece.key].spoken = true;
    if (!feeding.stream) {
        feeding.stream = m_audio.openStream(m_setup.channel, pcm->rate, pcm->channels);
        m_stream = feeding.stream;
    }
    return true;
}

// False when the stream no longer takes samples.
bool OpenJTalkEngine::pushPiece(const Utterance &u, const SpeechPcm &pcm, Feeding &feeding)
{
    const std::int64_t frames = std::int64_t(pcm.samples.size()) / pcm.channels;
    for (std::int64_t at = 0; at < frames; at += PushFrames) {
        const std::int64_t n = std::min(PushFrames, frames - at);
        feeding.block.resize(size_t(n * pcm.channels));
        const std::int16_t *in = pcm.samples.data() + at * pcm.channels;
        for (size_t i = 0; i < feeding.block.size(); ++i)
            feeding.block[i] = float(in[i]) * feeding.gain;
        if (!feeding.stream->push(feeding.block.data(), n))
            return false;
        if (feeding.first) {
            feeding.first = false;
            std::lock_guard lock(m_mutex);
            if (m_generation == u.generation)
                m_timing.firstSamples = Clock::now();
        }
    }
    return true;
}

} // namespace sound
