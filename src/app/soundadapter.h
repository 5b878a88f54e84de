#pragma once

#include "panel/paneloptions.h"
#include "sound/mdlsndapi.h"

namespace app {

// The control panel's channels on the sound player.
class SoundAdapter : public panel::SoundOut
{
public:
    explicit SoundAdapter(sound::mdlSndAPI &player) : m_player(player) { }

    void PlaySoundFile(const QString &path, const QString &channel, bool sync, int waitMs) override
    {
        // A selected option button passes −1 as its flag.
        m_player.PlaySoundFile(path, channel, sync ? -1 : 0, waitMs);
    }
    void CloseAllSounds() override { m_player.CloseAllSounds(); }

private:
    sound::mdlSndAPI &m_player;
};

} // namespace app
