/*
 * Lets the user choose a voice, speed, pitch and volume, and try them before accepting. The
 * constructor creates the input widgets from the current settings and then arranges them; chosen()
 * reads them back into a settings value. The engine runs the dialog and supplies the callback that
 * speaks a sample with the values on screen. Its own settings change only after the dialog is
 * accepted with different values.
 */
#include "sound/voicedialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace sound {

const QString VoiceSampleText = QStringLiteral("次は、市役所前です。お降りの方は、お近くのボタンでお知らせください。");

// Added to the visible name only; the path stored with the item stays as it is.
const QString BrokenVoiceMark = QStringLiteral("（話せません）");

VoiceDialog::VoiceDialog(const QStringList &voices, const VoiceSettings &settings, QWidget *owner,
                         const std::map<QString, QString> &broken, const QString &status)
    : QDialog(owner)
{
    // Set before exec(), which would otherwise block all the program's windows and not just the
    // owner's.
    setWindowModality(Qt::WindowModal);
    // The boxes must exist before layOut() puts them into the form.
    buildVoiceList(voices, settings, broken);
    buildSettingBoxes(settings);
    layOut(status);
}

void VoiceDialog::buildVoiceList(const QStringList &voices, const VoiceSettings &settings,
                                 const std::map<QString, QString> &broken)
{
    cboVoice = new QComboBox(this);
    cboVoice->setObjectName(QStringLiteral("cboVoice"));
    for (const QString &v : voices) {
        const auto why = broken.find(v);
        // The name is shown without folder and suffix, while the full path travels as item data
        // for chosen() to return.
        cboVoice->addItem(QFileInfo(v).completeBaseName() + (why != broken.end() ? BrokenVoiceMark : QString()), v);
        if (why == broken.end())
            continue;
        const int row = cboVoice->count() - 1;
        cboVoice->setItemData(row, why->second, Qt::ToolTipRole);
        // Shown, so the user sees it is there, but not to be chosen.
        if (auto *model = qobject_cast<QStandardItemModel *>(cboVoice->model()))
            model->item(row)->setEnabled(false);
    }
    // A voice not in the list gives index -1, which becomes 0, the first entry.
    cboVoice->setCurrentIndex(std::max(0, int(voices.indexOf(settings.voice))));
}

void VoiceDialog::buildSettingBoxes(const VoiceSettings &settings)
{
    spnSpeed = new QDoubleSpinBox(this);
    spnSpeed->setObjectName(QStringLiteral("spnSpeed"));
    spnSpeed->setRange(0.5, 2.0);
    spnSpeed->setSingleStep(0.05);
    // The default of two decimals suits the step of 0.05.
    spnSpeed->setValue(settings.speed);
    spnSpeed->setSuffix(QStringLiteral(" 倍"));

    spnPitch = new QDoubleSpinBox(this);
    spnPitch->setObjectName(QStringLiteral("spnPitch"));
    spnPitch->setRange(-12, 12);
    spnPitch->setSingleStep(0.5);
    spnPitch->setDecimals(1);
    // Range and decimals come first, as setValue() clamps and rounds: under the default range from
    // 0, a pitch of -3.5 would become 0.
    spnPitch->setValue(settings.pitch);
    spnPitch->setSuffix(QStringLiteral(" 半音"));

    spnVolume = new QSpinBox(this);
    spnVolume->setObjectName(QStringLiteral("spnVolume"));
    spnVolume->setRange(0, 200);
    spnVolume->setSingleStep(5);
    // Under the default maximum of 99, a volume of 120 would be cut to 99, so the range is set
    // before it.
    spnVolume->setValue(settings.volume);
    spnVolume->setSuffix(QStringLiteral(" %"));

    cmdSample = new QPushButton(QStringLiteral("試聴"), this);
    cmdSample->setObjectName(QStringLiteral("cmdSample"));
    // The callback is looked up at each click, so it may be set after construction; without one
    // the button does nothing.
    connect(cmdSample, &QPushButton::clicked, this, [this] {
        if (speakSample)
            speakSample(chosen());
    });
}

void VoiceDialog::layOut(const QString &status)
{
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("声："), cboVoice);
    form->addRow(QStringLiteral("速さ："), spnSpeed);
    form->addRow(QStringLiteral("高さ："), spnPitch);
    form->addRow(QStringLiteral("音量："), spnVolume);
    form->addRow(QString(), cmdSample);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdOK"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    lblStatus = new QLabel(status, this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden when there is nothing to report, so that it takes no room in the layout.
    lblStatus->setVisible(!status.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblStatus);
    layout->addWidget(buttons);
}

VoiceSettings VoiceDialog::chosen() const
{
    VoiceSettings s;
    // With no voice in the list there is no current item, and this is an empty string.
    s.voice = cboVoice->currentData().toString();
    s.speed = spnSpeed->value();
    s.pitch = spnPitch->value();
    s.volume = spnVolume->value();
    return s;
}

void OpenJTalkEngine::voiceDialog(QWidget *owner, const QString &title)
{
    VoiceDialog dialog(m_voices, m_settings, owner, brokenVoices(), statusText());
    dialog.setWindowTitle(title);
    // The sample gets its settings as an argument, so trying a voice does not go through
    // setSettings().
    dialog.speakSample = [this](const VoiceSettings &s) { speakWith(VoiceSampleText, s); };
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Ends a sample still being spoken, on OK and on cancel alike, and before new settings are
    // applied.
    stop();
    // The dialog's widgets outlive exec(), so they can still be read here.
    if (accepted && !(dialog.chosen() == m_settings))
        setSettings(dialog.chosen());
}

} // namespace sound
