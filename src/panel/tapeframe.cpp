/*
 * Builds the announcement frame and stands between the announcement player and the panel. The
 * player calls back through the TapeHost overrides to change the frame, read sound settings, play
 * a sound or obtain a speech engine. build() must run before anything that touches the widgets,
 * since their pointers are null until then.
 */
#include "tapeframe.h"

#include "panel/panellayout.h"

#include <QGroupBox>
#include <QPushButton>

namespace panel {

// The maker is held by reference, so the caller's function object must outlive this frame.
TapeFrame::TapeFrame(QWidget &panel, PanelOptions &options, SoundOut &sound,
                     const std::function<std::unique_ptr<sound::SpeechEngine>()> &createSpeech)
    : m_panel(panel), m_options(options), m_sound(sound), m_createSpeech(createSpeech), m_tape(*this)
{ }

void TapeFrame::build()
{
    grpK_Tape =
        place(new QGroupBox(QStringLiteral("音合使用不可"), &m_panel), "grpK_Tape", twipRect(2085, 1260, 1290, 1275));
    paintPlain(grpK_Tape, QColor(0x96, 0x96, 0x96), QColor(0xff, 0xff, 0x00));
    cmdTapeBack = place(new QPushButton(QStringLiteral("戻し"), grpK_Tape), "cmdTapeBack", twipRect(75, 225, 585, 690));
    cmdTapeNext =
        place(new QPushButton(QStringLiteral("送り"), grpK_Tape), "cmdTapeNext", twipRect(660, 225, 570, 690));
    cmdTapeStop = place(new QPushButton(QStringLiteral("■"), grpK_Tape), "cmdTapeStop", twipRect(75, 930, 585, 300));
    cmdTapeSet = place(new QPushButton(QStringLiteral("調整"), grpK_Tape), "cmdTapeSet", twipRect(660, 930, 570, 300));
    paintButton(cmdTapeBack, QColor(0x00, 0xc0, 0x00));
    paintButton(cmdTapeNext, QColor(0x00, 0xc0, 0x00));
    // A default ButtonStates is all false, so the frame and its four buttons start disabled.
    setButtonStates({});
}

TapeFrame::ButtonStates TapeFrame::buttonStates() const
{
    // Filled by position: the order must follow the fields of ButtonStates.
    return {grpK_Tape->isEnabled(), cmdTapeNext->isEnabled(), cmdTapeBack->isEnabled(), cmdTapeStop->isEnabled(),
            cmdTapeSet->isEnabled()};
}

void TapeFrame::setButtonStates(const ButtonStates &states)
{
    grpK_Tape->setEnabled(states.frame);
    cmdTapeNext->setEnabled(states.next);
    cmdTapeBack->setEnabled(states.back);
    cmdTapeStop->setEnabled(states.stop);
    cmdTapeSet->setEnabled(states.set);
}

// Takes back what save() returned, table and buttons together, so the buttons match the
// announcements they act on.
void TapeFrame::restore(const Saved &saved)
{
    m_tape.restoreTable(saved.table);
    setButtonStates(saved.buttons);
}

bool TapeFrame::next()
{
    m_tape.TapeNext();
    // Read after the move, so the flag is that of the announcement arrived at, not the one left; 1
    // makes the panel's handler step the board as well.
    return m_tape.GetLinkFlag(m_tape.TapeIndex()) == 1;
}

bool TapeFrame::back()
{
    m_tape.TapeBack();
    return m_tape.GetLinkFlag(m_tape.TapeIndex()) == 1;
}

void TapeFrame::setFrameEnabled(bool enabled)
{
    grpK_Tape->setEnabled(enabled);
}

void TapeFrame::setFrameCaption(const QString &text)
{
    grpK_Tape->setTitle(text);
}

void TapeFrame::setFrameToolTip(const QString &text)
{
    grpK_Tape->setToolTip(text);
}

void TapeFrame::enableButtons()
{
    for (QPushButton *b : {cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet})
        b->setEnabled(true);
}

QString TapeFrame::soundFile(int index) const
{
    return m_options.soundFile(index);
}

bool TapeFrame::preSoundAlways() const
{
    return m_options.preAnnounceSoundAlways();
}

bool TapeFrame::preSoundSync() const
{
    return m_options.preAnnounceSoundSync();
}

void TapeFrame::playSoundFile(const QString &path, const QString &channel, bool sync)
{
    m_sound.PlaySoundFile(path, channel, sync, 0);
}

std::unique_ptr<sound::SpeechEngine> TapeFrame::createSpeechEngine()
{
    // Without a maker the player gets a null engine. The maker is looked up at this call, so one
    // set after construction is still used.
    return m_createSpeech ? m_createSpeech() : nullptr;
}

} // namespace panel
