#include "sound/engine.h"

#include "sound/decode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace sound {

namespace {

std::string key(const QString &channel)
{
    return channel.toStdString();
}

} // namespace

QString executableBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

Engine::Engine(EngineOptions options)
    : m_midi(options.soundFont, options.synthLibrary), m_cache(options.cacheBytes), m_tap(options.tap)
{
    if (options.output == EngineOptions::Output::Device) {
        QString name = executableBaseName();
        if (name.isEmpty())
            name = QStringLiteral("fareboard");
        m_output = openDeviceOutput(m_mixer, options.tap, name, &m_deviceError);
        m_hasDevice = m_output != nullptr;
    }
    if (!m_output)
        m_output = startNullOutput(m_mixer, options.tap, options.capturePath);
}

Engine::~Engine() = default;

QString Engine::outputName() const
{
    return m_output->name();
}

PcmPtr Engine::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    if (looksLikeMidi(file.peek(12))) {
        const QByteArray bytes = standardMidiFile(file.readAll());
        return m_midi.render(bytes, error);
    }
    file.close();
    return decodeAudioFile(path, error);
}

bool Engine::open(const QString &channel, const QString &path, QString *error)
{
    PcmPtr pcm = m_cache.get(
        path, [this](const QString &p, QString *e) { return load(p, e); }, error);
    if (!pcm)
        return false;
    open(channel, std::move(pcm));
    return true;
}

void Engine::open(const QString &channel, PcmPtr pcm)
{
    m_mixer.open(key(channel), std::move(pcm));
}

bool Engine::play(const QString &channel)
{
    return m_mixer.playFromStart(key(channel));
}

void Engine::stop(const QString &channel)
{
    m_mixer.stop(key(channel));
}

void Engine::close(const QString &channel)
{
    m_mixer.close(key(channel));
}

bool Engine::isOpen(const QString &channel) const
{
    return m_mixer.isOpen(key(channel));
}

bool Engine::isPlaying(const QString &channel) const
{
    return m_mixer.isPlaying(key(channel));
}

bool Engine::waitUntilEnded(const QString &channel)
{
    if (m_mixer.waitUntilEnded(key(channel)))
        return true;
    if (!m_hasDevice)
        return false;
    // The device has stopped taking sound (its server went away): go on
    // silently at real-time pace rather than stall every later wait.
    m_output.reset();
    m_output = startNullOutput(m_mixer, m_tap);
    m_hasDevice = false;
    m_deviceError = QStringLiteral("the audio device stopped");
    return m_mixer.waitUntilEnded(key(channel));
}

std::shared_ptr<PcmStream> Engine::openStream(const QString &channel, int rate, int channels)
{
    auto stream = std::make_shared<PcmStream>(rate, channels);
    m_mixer.openStream(key(channel), stream);
    return stream;
}

} // namespace sound
