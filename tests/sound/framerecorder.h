#pragma once

#include "sound/mdlktape.h"
#include "sound/openjtalk.h"

#include <QWidget>

namespace testsounds {

// The announcement frame as mdlK_Tape sees it, recording what it is told;
// the speech engine made from `setup` on `audio`.
struct FrameRecorder : sound::TapeHost
{
    QString caption;
    QString toolTip;
    bool enabled = true;
    sound::Engine *audio = nullptr;
    sound::OpenJTalkSetup setup;
    void setFrameEnabled(bool e) override { enabled = e; }
    void setFrameCaption(const QString &t) override { caption = t; }
    void setFrameToolTip(const QString &t) override { toolTip = t; }
    void enableButtons() override { }
    QWidget *ownerWindow() override { return nullptr; }
    QString soundFile(int) const override { return {}; }
    bool preSoundAlways() const override { return false; }
    bool preSoundSync() const override { return false; }
    void playSoundFile(const QString &, const QString &, bool) override { }
    std::unique_ptr<sound::SpeechEngine> createSpeechEngine() override
    {
        return sound::OpenJTalkEngine::create(*audio, setup);
    }
    QString speechUnavailableReason() const override { return sound::OpenJTalkEngine::unavailableReason(setup); }
};

} // namespace testsounds
