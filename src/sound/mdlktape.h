#pragma once

#include "sound/speech.h"
#include "sound/tapefile.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace sound {

// What the announcements need of the control panel: its frame grpK_Tape with
// the four buttons, the options dialog's pre-announcement sounds, the sound
// player and the speech engine to create.
class TapeHost
{
public:
    virtual ~TapeHost() = default;

    virtual void setFrameEnabled(bool enabled) = 0; // grpK_Tape
    virtual void setFrameCaption(const QString &text) = 0;
    // What the engine uses and what fails, or why there is none.
    virtual void setFrameToolTip(const QString &text) = 0;
    // cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet, in that order.
    virtual void enableButtons() = 0;
    virtual QWidget *ownerWindow() = 0;

    virtual QString soundFile(int index) const = 0; // txtSelectSound(index)
    virtual bool preSoundAlways() const = 0; // Option2(2)
    virtual bool preSoundSync() const = 0; // Option7(0)
    virtual void playSoundFile(const QString &path, const QString &channel, bool sync) = 0;

    // None when no engine can be had (program, dictionary or voice missing).
    virtual std::unique_ptr<SpeechEngine> createSpeechEngine() = 0;
    // Why createSpeechEngine() gave none; by default what the system's
    // synthesiser lacks.
    virtual QString speechUnavailableReason() const;
};

// The stop announcements (放送): the announcement table of the route, the
// speech engine and the steps of the four buttons of grpK_Tape.
class mdlK_Tape
{
public:
    explicit mdlK_Tape(TapeHost &host);
    ~mdlK_Tape();

    void InitSpeech();
    void ReleaseSpeech();
    // Reads folder + route + "tp.csv". A failure disables the frame and
    // keeps the table as it was; nothing is reported.
    void LoadTapeData(const QString &folder, const QString &route);
    void TapeNext();
    void TapeBack();
    void SpeakTape(int index);
    void StopTape();
    void ShowVoiceDialog();

    // 0 for an index outside 1…TapeCount.
    qint16 GetLinkFlag(int index) const;
    qint16 GetChimeFlag(int index) const;

    // The table as it stood, put back when the route it was read for is refused.
    struct TableState
    {
        QList<TapeRecord> data;
        int count = 0;
        int index = 0;
    };
    TableState saveTable() const { return {m_data, m_count, m_index}; }
    void restoreTable(const TableState &state)
    {
        m_data = state.data;
        m_count = state.count;
        m_index = state.index;
    }

    int TapeCount() const { return m_count; }
    int TapeIndex() const { return m_index; }
    bool SpeechAvailable() const { return m_available; }
    // Row `index` (1-based) of the table.
    const TapeRecord &TapeData(int index) const { return m_data[index - 1]; }
    SpeechEngine *speechEngineObject() const { return m_engine.get(); }

private:
    void playPreSound(int soundField, const QString &channel);
    bool loadFile(const QString &path);

    TapeHost &m_host;
    QList<TapeRecord> m_data;
    int m_count = 0;
    int m_index = 0;
    bool m_available = false;
    std::unique_ptr<SpeechEngine> m_engine;
};

} // namespace sound
