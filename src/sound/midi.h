#pragma once

#include "sound/pcm.h"

#include <QByteArray>
#include <QString>

#include <mutex>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace sound {

// The General MIDI soundfont installed on the system, or an empty text.
QString systemSoundFont();

// The versioned name of the synthesiser library (fluidsynth) opened on the
// first MIDI file. It is not linked: it and the libraries it pulls in cost
// every start of the program time and memory, and most boards never play
// MIDI.
QString defaultSynthLibrary();

struct FluidApi;

// Renders a whole Standard MIDI File to memory at kOutputRate when it is
// opened, so that playing it costs no more than playing a WAV. The synthesiser
// and its soundfont are loaded by prepare() or the first render and kept for
// the next. A piece longer than kMaxSoundSeconds is refused.
// Without the synthesiser library or a soundfont every MIDI file fails to
// open, with a reason, and nothing else is affected.
class MidiRenderer
{
public:
    explicit MidiRenderer(QString soundFont = systemSoundFont(), QString library = defaultSynthLibrary());
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer &) = delete;
    MidiRenderer &operator=(const MidiRenderer &) = delete;

    // With `started`, a piece of more than a couple of seconds is handed to
    // it after its first block and rendered on into the same sound while it
    // plays; one nobody holds any more is rendered no further.
    PcmPtr render(const QByteArray &file, QString *error, const SoundStarted &started = {});
    // Loads the synthesiser and its soundfont now (a tenth of a second), so
    // that the first render does not wait for them; false, with the reason,
    // when they cannot be loaded.
    bool prepare(QString *error = nullptr);
    // A shorter bound, for tools that render many files (at most
    // kMaxSoundSeconds): a longer piece is refused.
    void setMaxSeconds(double seconds) { m_maxSeconds = seconds < kMaxSoundSeconds ? seconds : kMaxSoundSeconds; }

private:
    bool ensureSynth(QString *error);

    QString m_soundFont;
    QString m_library;
    double m_maxSeconds = kMaxSoundSeconds;
    std::mutex m_mutex;
    FluidApi *m_fluid = nullptr; // opened on the first render
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
};

} // namespace sound
