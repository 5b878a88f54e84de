#pragma once

#include "sound/speech.h"
#include "sound/speechtext.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

class QProcess;

namespace sound {

class Engine;
class PcmStream;

// How the voice speaks; kept in the user's configuration by the engine.
struct VoiceSettings
{
    QString voice; // an .htsvoice file
    double speed = 1.0; // 0.5…2.0
    double pitch = 0.0; // half-tones, −12…12
    int volume = 100; // per cent, 0…200
    bool operator==(const VoiceSettings &) const = default;
};

// Where the engine finds what it needs. The defaults are Debian's packages
// and the user's own folders.
struct OpenJTalkSetup
{
    QString program; // empty: open_jtalk on the PATH
    QString dictionary; // the MeCab dictionary folder
    QStringList voiceFolders; // searched, with their subfolders, for .htsvoice files
    QString settingsFile; // empty: voice.ini in the user's configuration folder
    QString channel; // the audio engine's channel of the speech
    std::size_t cacheBytes = 64u << 20;
    int maxChunkBytes = 600; // of UTF-8 per run of the program
    int timeoutMs = 60000; // the longest one run may take before it is given up

    static OpenJTalkSetup defaults();
};

// Open JTalk, Debian's program, run as a child process for each piece of
// text; its samples go into the audio engine's speech channel. Synthesis and
// the pushing of samples run on two threads of the engine's own, so the
// caller never waits for either.
class OpenJTalkEngine : public SpeechEngine
{
public:
    // None when the program, the dictionary or any voice is missing; `why`
    // says which.
    static std::unique_ptr<OpenJTalkEngine> create(Engine &audio, OpenJTalkSetup setup = OpenJTalkSetup::defaults(),
                                                   QString *why = nullptr);
    // What of the program, the dictionary and the voices is missing, in
    // the user's words; empty when nothing is.
    static QString unavailableReason(const OpenJTalkSetup &setup);
    ~OpenJTalkEngine() override;

    void speak(const QString &text) override;
    void stop() override;
    bool isSpeaking() const override;
    void voiceDialog(QWidget *owner, const QString &title) override;
    void prepare(const QStringList &texts) override;
    QString statusText() const override;
    void setStatusListener(std::function<void()> listener) override;

    // Speaks with these settings instead of the saved ones (the dialog's sample).
    void speakWith(const QString &text, const VoiceSettings &settings);

    QStringList voices() const { return m_voices; }
    VoiceSettings settings() const;
    // Keeps the settings in the user's configuration and prepares the last
    // texts again with them.
    void setSettings(const VoiceSettings &settings);
    QString program() const { return m_setup.program; }
    // The folder the pieces are written to while they are read back.
    QString workFolder() const { return m_work.path(); }

    // Every piece of the text is synthesised and kept.
    bool isPrepared(const QString &text) const;
    // No synthesis is running, and none waits that could run now (texts
    // prepared ahead may wait for the speech to make room).
    bool idle() const;
    // The voices found not to speak, each with what went wrong; known once
    // each has been tried with a short text (the chosen one first).
    std::map<QString, QString> brokenVoices() const;
    bool voicesProbed() const;
    // Runs of the program so far, probes included.
    int synthesisRuns() const;

    // How the last text handed over went, for measurements.
    struct Timing
    {
        std::chrono::steady_clock::time_point handedOver, firstSamples;
        bool wasPrepared = false;
        double synthesisMs = 0; // of its first piece, when it was synthesised for it
    };
    Timing lastTiming() const;
    std::size_t cacheBytes() const;

private:
    struct Piece
    {
        QString key;
        QString text;
        VoiceSettings settings;
        bool urgent = false;
    };
    struct Utterance
    {
        std::uint64_t generation = 0;
        std::vector<Piece> pieces;
        int volume = 100;
    };
    struct Cached
    {
        std::shared_ptr<const SpeechPcm> pcm;
        std::uint64_t lastUse = 0;
        bool spoken = false; // since the route's texts were handed over
    };
    // One run of the program: its sound, or why there is none.
    struct Synthesis
    {
        std::shared_ptr<const SpeechPcm> pcm;
        QString error;
        bool gaveWay = false; // to a text wanted now
        double ms = 0;
    };

    OpenJTalkEngine(Engine &audio, OpenJTalkSetup setup, QStringList voices);

    std::vector<Piece> piecesOf(const QString &text, const VoiceSettings &settings, bool urgent) const;
    void start(std::uint64_t generation, const QString &text, const VoiceSettings &settings,
               std::chrono::steady_clock::time_point handedOver);
    void cancelLocked();
    void synthesisLoop();
    void feederLoop();
    // What the feeding of one utterance carries from piece to piece.
    struct Feeding
    {
        std::shared_ptr<PcmStream> stream;
        std::vector<float> block;
        float gain = 1;
        bool first = true; // no sample pushed yet
    };
    bool feed(const Utterance &u);
    bool awaitPiece(const Utterance &u, std::size_t index, Feeding &feeding, std::shared_ptr<const SpeechPcm> &pcm);
    bool pushPiece(const Utterance &u, const SpeechPcm &pcm, Feeding &feeding);
    Synthesis synthesise(const QString &text, const VoiceSettings &settings, bool mayGiveWay);
    bool awaitProgram(QProcess &process, std::chrono::steady_clock::time_point begin, bool mayGiveWay,
                      const QString &out, Synthesis &result);
    void probeVoice(const QString &voice, std::unique_lock<std::mutex> &lock);
    void useVoiceThatSpeaks(const QString &broken);
    // Under m_mutex: whether the piece at the front of the queue may be
    // made now, and room for it.
    bool mayRunLocked(const Piece &job) const;
    std::set<QString> pinnedLocked() const;
    std::size_t heldBytesLocked() const; // of pieces that may not make room
    bool storeLocked(const QString &key, std::shared_ptr<const SpeechPcm> pcm, bool urgent);
    std::shared_ptr<const SpeechPcm> cachedLocked(const QString &key);
    void noteFailureLocked(const QString &error);
    void statusChanged();

    Engine &m_audio;
    OpenJTalkSetup m_setup;
    QStringList m_voices;
    VoiceSettings m_settings;
    QStringList m_preparedTexts;
    QTemporaryDir m_work;
    QObject m_context; // runs the deferred starts on the caller's thread

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_quit = false;
    std::uint64_t m_generation = 0; // of the text now wanted; stop() moves it on
    std::optional<Utterance> m_current;
    std::size_t m_feedAt = 0; // the piece of m_current being pushed
    std::set<QString> m_wanted; // the keys of the route's texts
    // What was held when a piece prepared ahead found no room.
    std::size_t m_aheadFullAt = std::numeric_limits<std::size_t>::max();
    std::shared_ptr<PcmStream> m_stream;
    bool m_speaking = false;
    std::deque<Piece> m_jobs;
    QString m_running; // the key being synthesised
    std::set<QString> m_failed;
    std::map<QString, Cached> m_cache;
    std::size_t m_cacheBytes = 0;
    std::uint64_t m_useClock = 0;
    Timing m_timing;
    std::uint64_t m_jobFile = 0;
    int m_runs = 0;
    QString m_lastError;
    QString m_voiceNote;
    std::map<QString, QString> m_broken;
    std::set<QString> m_probed;
    std::function<void()> m_statusListener; // on the user-interface thread

    std::thread m_synthThread;
    std::thread m_feederThread;
};

} // namespace sound
