#include "sound/mdlktape.h"

#include "sound/openjtalk.h"

#include "host/osinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sound {
namespace {

const QString Vista = QStringLiteral("Windows Vista");
const QString CaptionAvailable = QStringLiteral("音合使用可");
const QString CaptionUnavailable = QStringLiteral("音合使用不可");
const QString VoiceDialogTitle = QStringLiteral("音声の調節");

// txtSelectSound(4…6) for the flag's 「1」…「3」; -1 for no sound.
int flagSoundField(qint16 chimeFlag)
{
    return chimeFlag >= 1 && chimeFlag <= 3 ? 3 + chimeFlag : -1;
}

// The name is formed in lower case ("tp.csv"), but the folder's label writes
// "Tp.csv": a file whose name differs only in case is taken too, as the
// file system the format comes from would.
QString existingTapeFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    const QDir dir = info.dir();
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return path;
}

} // namespace

mdlK_Tape::mdlK_Tape(TapeHost &host) : m_host(host) { }

mdlK_Tape::~mdlK_Tape() = default;

QString TapeHost::speechUnavailableReason() const
{
    return OpenJTalkEngine::unavailableReason(OpenJTalkSetup::defaults());
}

void mdlK_Tape::InitSpeech()
{
    const bool vista = host::GetOsInfo() == Vista;
    if (!vista) {
        m_engine = m_host.createSpeechEngine();
        if (m_engine) {
            m_host.setFrameEnabled(true);
            m_host.setFrameCaption(CaptionAvailable);
            m_available = true;
            // The caption stays as it is; what fails later is told here.
            m_engine->setStatusListener([this] { m_host.setFrameToolTip(m_engine->statusText()); });
            m_host.setFrameToolTip(m_engine->statusText());
            return;
        }
    }
    m_available = false;
    m_host.setFrameCaption(CaptionUnavailable);
    m_host.setFrameEnabled(false);
    m_host.setFrameToolTip(vista ? QString() : m_host.speechUnavailableReason());
}

void mdlK_Tape::ReleaseSpeech()
{
    m_engine.reset();
}

void mdlK_Tape::LoadTapeData(const QString &folder, const QString &route)
{
    if (host::GetOsInfo() == Vista)
        return;
    if (!loadFile(existingTapeFile(tapeFilePath(folder, route))))
        m_host.setFrameEnabled(false);
}

bool mdlK_Tape::loadFile(const QString &path)
{
    // Only a regular file: opening a FIFO would wait for a writer.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const TapeFileContents contents = readTapeFile(file);
    file.close();

    // The lines are counted first; a table of no rows cannot be made, so an
    // empty file leaves the rows before it in place.
    m_count = contents.lineCount;
    if (m_count == 0)
        return false;
    m_data = QList<TapeRecord>(m_count);
    m_index = 0;
    for (const TapeRecord &rec : contents.records) {
        ++m_index;
        m_data[m_index - 1] = rec;
    }
    if (!contents.error.isEmpty()) {
        // Stopped at the record that could not be read (or at the one past
        // the last line).
        ++m_index;
        return false;
    }
    if (m_available) {
        m_host.setFrameEnabled(true);
        m_host.enableButtons();
        if (m_engine) {
            QStringList texts;
            for (const TapeRecord &rec : std::as_const(m_data))
                texts << rec.TapeText;
            m_engine->prepare(texts);
        }
    }
    m_index = 0;
    return true;
}

qint16 mdlK_Tape::GetLinkFlag(int index) const
{
    return index >= 1 && index <= m_count && index <= m_data.size() ? m_data[index - 1].LinkFlag : qint16(0);
}

qint16 mdlK_Tape::GetChimeFlag(int index) const
{
    return index >= 1 && index <= m_count && index <= m_data.size() ? m_data[index - 1].ChimeFlag : qint16(0);
}

void mdlK_Tape::playPreSound(int soundField, const QString &channel)
{
    if (soundField < 0)
        return;
    m_host.playSoundFile(m_host.soundFile(soundField), channel, m_host.preSoundSync());
}

void mdlK_Tape::TapeNext()
{
    ++m_index;
    if (m_index > m_count) {
        m_index = m_count;
        return;
    }
    playPreSound(m_host.preSoundAlways() ? 3 : flagSoundField(GetChimeFlag(m_index)), QStringLiteral("S3"));
    SpeakTape(m_index);
}

void mdlK_Tape::TapeBack()
{
    --m_index;
    if (m_index < 1) {
        m_index = 1;
        return;
    }
    // Backwards the flag alone chooses, whatever the option says.
    playPreSound(flagSoundField(GetChimeFlag(m_index)), QStringLiteral("S2"));
    SpeakTape(m_index);
}

void mdlK_Tape::SpeakTape(int index)
{
    // An engine that is not there, or a row the table does not hold, ends
    // the step silently.
    if (!m_engine || index < 1 || index > m_data.size())
        return;
    m_engine->stop();
    m_engine->speak(m_data[index - 1].TapeText);
    if (m_engine->isSpeaking())
        m_engine->stop();
}

void mdlK_Tape::StopTape()
{
    if (m_engine)
        m_engine->stop();
}

void mdlK_Tape::ShowVoiceDialog()
{
    if (m_engine)
        m_engine->voiceDialog(m_host.ownerWindow(), VoiceDialogTitle);
}

} // namespace sound
