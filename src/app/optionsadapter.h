/*
 * Declares the bridge through which panel code reads and changes the options, knowing only the
 * panel::PanelOptions interface and not the dialog class behind it.
 */
#pragma once

#include "panel/paneloptions.h"

namespace settings {
class frmOption;
}

namespace app {

// The control panel's reading of the options dialog: every setting comes
// from the dialog's accessors at the moment it is asked for.
class OptionsAdapter : public panel::PanelOptions
{
public:
    // The dialog is borrowed, not owned, and must outlive this object. Owner ensures that by
    // declaring its dialog before the adapter, so it is built first and destroyed last of the two.
    explicit OptionsAdapter(settings::frmOption &dialog) : m_d(dialog) { }

    QString fareFolder() const override;
    QString tapeFolder() const override;
    QString soundFile(int index) const override;
    int dateChoice() const override;
    QString fixedDate() const override;
    bool useSeiriPreview() const override;
    QString seiriPluginPath() const override;
    panel::StopRules stopRules() const override;
    controls::TsugiwaMode tsugiwaMode() const override;
    bool stepSoundAlways() const override;
    int soundColumnIndex() const override;
    bool stepSoundSync() const override;
    bool preAnnounceSoundAlways() const override;
    bool preAnnounceSoundSync() const override;
    QColor labelColor(panel::Backlight state) const override;
    bool perStatePanels() const override;
    bool userPanel(panel::Backlight state) const override;
    QString userPanelPath(panel::Backlight state) const override;
    bool labelsShown() const override;
    int numberingMode() const override;
    int zeroPad() const override;
    board::BoardLook look() const override;
    void setLabelsShown(bool shown) override;
    void setLabelColor(panel::Backlight state, const QColor &color) override;
    void showModal(QWidget *owner) override;

private:
    // Not const, because the setters and showModal() act on the dialog; the const getters can
    // still call its non-const methods through the reference.
    settings::frmOption &m_d;
};

} // namespace app
