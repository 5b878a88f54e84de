#pragma once

#include "sound/openjtalk.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace sound {

// The speech engine's own dialog: the voice, its speed, pitch and volume,
// and a button that speaks a sample sentence with what is chosen.
class VoiceDialog : public QDialog
{
    Q_OBJECT

public:
    VoiceDialog(const QStringList &voices, const VoiceSettings &settings, QWidget *owner = nullptr);

    VoiceSettings chosen() const;
    // Called by the sample button.
    std::function<void(const VoiceSettings &)> speakSample;

    QComboBox *cboVoice = nullptr;
    QDoubleSpinBox *spnSpeed = nullptr;
    QDoubleSpinBox *spnPitch = nullptr;
    QSpinBox *spnVolume = nullptr;
    QPushButton *cmdSample = nullptr;
};

// The sentence the sample button speaks.
extern const QString VoiceSampleText;

} // namespace sound
