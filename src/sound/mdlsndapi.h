#pragma once

#include <QString>

namespace sound {

class Engine;

// Plays the sound files chosen in the options dialog on the channels "S1" to
// "S4". A channel is known to the engine by its alias, the executable's base
// name followed by the channel name ("274S1"). Failures are silent.
class mdlSndAPI
{
public:
    explicit mdlSndAPI(Engine &engine);
    mdlSndAPI(Engine &engine, QString baseName);

    // Plays the file from its start on the channel. `sync` not 0: returns
    // when the sound has ended, then pauses `waitMs` milliseconds; 0: returns
    // at once while the sound plays on. An empty or missing path does
    // nothing at all; a name that does not end in WAV, MP3 or MID, or a file
    // that cannot be opened, only closes the channel.
    void PlaySoundFile(const QString &path, const QString &channel, int sync, int waitMs);
    // Closes "S1", "S2", "S3" and "S4", in that order.
    void CloseAllSounds();

    QString alias(const QString &channel) const { return m_baseName + channel; }

    // The device a file name selects: its last three characters, upper-cased
    // and trimmed of spaces, are "WAV", "MP3" or "MID"; anything else none.
    enum class Device { None, WaveAudio, MpegVideo, Sequencer };
    static Device deviceFor(const QString &path);

private:
    Engine &m_engine;
    QString m_baseName;
};

} // namespace sound
