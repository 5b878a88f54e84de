#include "sound/mdlsndapi.h"

#include "sound/engine.h"

#include "host/osinfo.h"

#include <QFileInfo>

#include <chrono>
#include <thread>

namespace sound {

namespace {

QString trimSpaces(QString s)
{
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

mdlSndAPI::mdlSndAPI(Engine &engine) : mdlSndAPI(engine, host::executableBaseName()) { }

mdlSndAPI::mdlSndAPI(Engine &engine, QString baseName) : m_engine(engine), m_baseName(std::move(baseName)) { }

mdlSndAPI::Device mdlSndAPI::deviceFor(const QString &path)
{
    const QString ext = trimSpaces(path.right(3).toUpper());
    if (ext == QLatin1String("WAV"))
        return Device::WaveAudio;
    if (ext == QLatin1String("MP3"))
        return Device::MpegVideo;
    if (ext == QLatin1String("MID"))
        return Device::Sequencer;
    return Device::None;
}

void mdlSndAPI::PlaySoundFile(const QString &path, const QString &channel, int sync, int waitMs)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString name = alias(channel);
    m_engine.close(name);
    if (deviceFor(path) == Device::None)
        return;
    // The content picks the decoder; the name only had to pass the test above.
    if (sync != 0) {
        if (!m_engine.open(name, path))
            return;
        m_engine.play(name);
        m_engine.waitUntilEnded(name);
        if (waitMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    } else {
        // Decoded off the caller's thread where it is not known yet: a key
        // press never waits for a decoder or the synthesiser. No time slice
        // is given up after it: that would hand the caller's slice to the
        // loader just woken to decode this very sound.
        m_engine.playFile(name, path);
    }
}

void mdlSndAPI::CloseAllSounds()
{
    for (const char *channel : {"S1", "S2", "S3", "S4"})
        m_engine.close(alias(QLatin1String(channel)));
}

} // namespace sound
