#pragma once

#include "sound/openjtalk.h"

#include <QDialog>

#include <functional>
#include <map>

class QComboBox;
class QLabel;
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
    // `broken`: the voices known not to speak, with why (marked in the list
    // and not to be chosen); `status`: what the engine uses and what fails.
    VoiceDialog(const QStringList &voices, const VoiceSettings &settings, QWidget *owner = nullptr,
                const std::map<QString, QString> &broken = {}, const QString &status = {});

    VoiceSettings chosen() const;
    // Called by the sample button.
    std::function<void(const VoiceSettings &)> speakSample;

    QComboBox *cboVoice = nullptr;
    QDoubleSpinBox *spnSpeed = nullptr;
    QDoubleSpinBox *spnPitch = nullptr;
    QSpinBox *spnVolume = nullptr;
    QPushButton *cmdSample = nullptr;
    QLabel *lblStatus = nullptr;

private:
    void buildVoiceList(const QStringList &voices, const VoiceSettings &settings,
                        const std::map<QString, QString> &broken);
    void buildSettingBoxes(const VoiceSettings &settings);
    void layOut(const QString &status);
};

// What the voice list adds to a voice that does not speak.
extern const QString BrokenVoiceMark;

// The sentence the sample button speaks.
extern const QString VoiceSampleText;

} // namespace sound
