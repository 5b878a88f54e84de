#pragma once

#include "panel/paneloptions.h"
#include "sound/mdlktape.h"

#include <functional>
#include <memory>

class QGroupBox;
class QPushButton;
class QWidget;

namespace panel {

// The announcement frame 放送 (grpK_Tape) with its four buttons, and the
// announcements of the route that it plays. Its handlers are the panel's.
class TapeFrame : public sound::TapeHost
{
public:
    // The speech engine's maker is read when the engine is made (at the end
    // of Load), so that its owner may set it after the panel is built.
    TapeFrame(QWidget &panel, PanelOptions &options, SoundOut &sound,
              const std::function<std::unique_ptr<sound::SpeechEngine>()> &createSpeech);

    // The frame and its buttons on the panel, disabled until speech starts.
    void build();

    QGroupBox *grpK_Tape = nullptr;
    QPushButton *cmdTapeBack = nullptr, *cmdTapeNext = nullptr, *cmdTapeStop = nullptr, *cmdTapeSet = nullptr;

    sound::mdlK_Tape &tape() { return m_tape; }
    const sound::mdlK_Tape &tape() const { return m_tape; }

    // The enabled states of the frame and its buttons, which travel together.
    struct ButtonStates
    {
        bool frame = false, next = false, back = false, stop = false, set = false;
        bool operator==(const ButtonStates &) const = default;
    };
    ButtonStates buttonStates() const;
    void setButtonStates(const ButtonStates &states);

    // What a refused route puts back: the announcement table, or 放送 would
    // speak the refused route's texts over the old route's stops, and the
    // buttons as they were.
    struct Saved
    {
        sound::mdlK_Tape::TableState table;
        ButtonStates buttons;
    };
    Saved save() const { return {m_tape.saveTable(), buttonStates()}; }
    void restore(const Saved &saved);

    // 放送 送り / 戻し; true when the announcement reached steps the board too.
    bool next();
    bool back();

private:
    void setFrameEnabled(bool enabled) override;
    void setFrameCaption(const QString &text) override;
    void setFrameToolTip(const QString &text) override;
    void enableButtons() override;
    QWidget *ownerWindow() override { return &m_panel; }
    QString soundFile(int index) const override;
    bool preSoundAlways() const override;
    bool preSoundSync() const override;
    void playSoundFile(const QString &path, const QString &channel, bool sync) override;
    std::unique_ptr<sound::SpeechEngine> createSpeechEngine() override;

    QWidget &m_panel;
    PanelOptions &m_options;
    SoundOut &m_sound;
    const std::function<std::unique_ptr<sound::SpeechEngine>()> &m_createSpeech;
    sound::mdlK_Tape m_tape;
};

} // namespace panel
