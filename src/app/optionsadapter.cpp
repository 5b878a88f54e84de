#include "optionsadapter.h"

#include "settings/frmoption.h"

#include <QCheckBox>

namespace app {

QString OptionsAdapter::fareFolder() const
{
    return m_d.FareDataFolder();
}
QString OptionsAdapter::tapeFolder() const
{
    return m_d.AnnouncementFolder();
}
QString OptionsAdapter::soundFile(int index) const
{
    return m_d.SoundFile(index);
}
int OptionsAdapter::dateChoice() const
{
    return int(m_d.TicketDate());
}
QString OptionsAdapter::fixedDate() const
{
    return m_d.FixedTicketDate();
}
bool OptionsAdapter::useSeiriPreview() const
{
    return m_d.UseSeiriPreview();
}
QString OptionsAdapter::seiriPluginPath() const
{
    return m_d.SeiriPluginPath();
}

panel::StopRules OptionsAdapter::stopRules() const
{
    // The dialog counts cells 1…24 with 0 for none; the rules count list rows.
    const settings::InformationDigits d = m_d.InformationDigitChoices();
    panel::StopRules r;
    r.rowNumber = {d.rowNumberOn, d.rowNumberCell - 1};
    r.rowFromZero = d.rowNumberFromZero;
    r.seiriNum = {d.seiriNumOn, d.seiriNumCell - 1};
    r.routeNo = {d.routeNoOn, d.routeNoCell - 1};
    r.column = {d.columnOn, d.columnCell - 1};
    r.columnIndex = d.column - 1;
    return r;
}

controls::TsugiwaMode OptionsAdapter::tsugiwaMode() const
{
    return m_d.TsugiwaMode();
}
bool OptionsAdapter::stepSoundAlways() const
{
    return m_d.StepSoundAlways();
}
int OptionsAdapter::soundColumnIndex() const
{
    return m_d.StepSoundColumn() - 1;
}
bool OptionsAdapter::stepSoundSync() const
{
    return m_d.StepSoundSync();
}
bool OptionsAdapter::preAnnounceSoundAlways() const
{
    return m_d.PreAnnounceSoundAlways();
}
bool OptionsAdapter::preAnnounceSoundSync() const
{
    return m_d.PreAnnounceSoundSync();
}
// The dialog's backlight controls are arrays by state: OFF, ON1, ON2.
QColor OptionsAdapter::labelColor(panel::Backlight state) const
{
    return m_d.SeiriLabelColor(int(state));
}
bool OptionsAdapter::perStatePanels() const
{
    return m_d.IndividualPanels();
}
bool OptionsAdapter::userPanel(panel::Backlight state) const
{
    return m_d.UserPanelChosen(int(state));
}
QString OptionsAdapter::userPanelPath(panel::Backlight state) const
{
    return m_d.UserPanelPath(int(state));
}
bool OptionsAdapter::labelsShown() const
{
    return m_d.ShowSeiriLabels();
}
int OptionsAdapter::numberingMode() const
{
    return m_d.SeiriNumMode();
}
int OptionsAdapter::zeroPad() const
{
    return m_d.SeiriZeroPad() ? 1 : 0;
}

board::BoardLook OptionsAdapter::look() const
{
    board::BoardLook l;
    l.cellBack = m_d.DigitBackColor();
    l.cellBase = m_d.DigitBaseForeColor();
    l.cellLit = m_d.DigitForeColor();
    l.chimeiBack = m_d.ChimeiBackColor();
    l.chimeiFore = m_d.ChimeiForeColor();
    l.fontMode = m_d.ChimeiFontMode();
    l.fontBold = m_d.ChimeiBold();
    l.tsugiwaMode = m_d.TsugiwaMode();
    l.tsugiwaColor = m_d.TsugiwaColor();
    l.tsugiwaFontMode = m_d.TsugiwaFontMode();
    l.tsugiwaBold = m_d.TsugiwaBold();
    return l;
}

void OptionsAdapter::setLabelsShown(bool shown)
{
    m_d.setShowSeiriLabels(shown);
}

void OptionsAdapter::setLabelColor(panel::Backlight state, const QColor &color)
{
    m_d.setSeiriLabelColor(int(state), color);
}

void OptionsAdapter::showModal(QWidget *)
{
    // The dialog's "OK" applies the settings and hides it, which ends the showing.
    m_d.exec();
}

} // namespace app
