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

// Renders a whole Standard MIDI File to memory at kOutputRate when it is
// opened, so that playing it costs no more than playing a WAV. The synthesiser
// and its soundfont are loaded on the first render and kept for the next.
class MidiRenderer
{
public:
    explicit MidiRenderer(QString soundFont = systemSoundFont());
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer &) = delete;
    MidiRenderer &operator=(const MidiRenderer &) = delete;

    PcmPtr render(const QByteArray &file, QString *error);

    // Longest piece rendered; anything longer is cut here.
    static constexpr double kMaxSeconds = 600.0;

private:
    bool ensureSynth(QString *error);

    QString m_soundFont;
    std::mutex m_mutex;
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
};

} // namespace sound
