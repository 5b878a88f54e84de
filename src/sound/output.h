#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sound {

class Mixer;

// Sees every mixed block right after it was mixed, on the output's thread.
using MixTap = std::function<void(const float *stereo, int frames)>;

// Pulls the mixer and sends the result somewhere; stops when destroyed.
class Output
{
public:
    virtual ~Output() = default;
    // "null" or the name of the system's audio driver.
    virtual QString name() const = 0;
};

// The sound card or sound server, through SDL's audio subsystem. Returns
// nothing when no device opens (no card, no server), with the reason.
std::unique_ptr<Output> openDeviceOutput(Mixer &mixer, MixTap tap, const QString &appName,
                                         QString *error);

// A thread that pulls the mixer in blocks on steady-clock deadlines, at
// exactly real-time pace, for machines without sound and for tests. With a
// capture path it writes everything it mixed to that WAV file (float).
std::unique_ptr<Output> startNullOutput(Mixer &mixer, MixTap tap, const QString &capturePath = {},
                                        int blockFrames = 480);

} // namespace sound
