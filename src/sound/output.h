#pragma once

#include <QByteArray>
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
    // Begins pulling the mixer; an output opened paused waits for this.
    virtual void start() { }
};

// SDL's library as found when the program was built (its soname).
QString defaultAudioLibrary();

// The sound card or sound server, through SDL's audio subsystem, opened
// paused: it pulls nothing until start(). Returns nothing when no device
// opens (no card, no server), with the reason. `driver` is the SDL audio
// driver to use, empty for SDL's own choice. SDL is opened from `library`
// the first time; without it no device opens, with the reason.
// `frames`: the device's buffer, in frames of the output rate. About 21 ms:
// with half of that the speech dropped out for up to 16 ms on a busy machine
// (bench_wake), while a key sound still reaches the server some 30 ms
// after its press.
inline constexpr int kDefaultDeviceFrames = 1024;
std::unique_ptr<Output> openDeviceOutput(Mixer &mixer, MixTap tap, const QString &appName, QString *error,
                                         const QByteArray &driver = {}, const QString &library = defaultAudioLibrary(),
                                         int frames = kDefaultDeviceFrames);

// How the engine opens its device, on a thread of its own: the output
// returned is started once the engine has switched its mix to it.
using DeviceOpener =
    std::function<std::unique_ptr<Output>(Mixer &mixer, MixTap tap, const QString &appName, QString *error)>;

// A thread that pulls the mixer in blocks on steady-clock deadlines, at
// exactly real-time pace, for machines without sound and for tests. With a
// capture path it writes everything it mixed to that WAV file (float).
std::unique_ptr<Output> startNullOutput(Mixer &mixer, MixTap tap, const QString &capturePath = {},
                                        int blockFrames = 480);

} // namespace sound
