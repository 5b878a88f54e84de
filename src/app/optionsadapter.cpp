/*
 * Answers the control panel's questions from the options dialog, converting where the two sides
 * count or type things differently. Most getters forward a single call. Positions the dialog
 * counts from 1 become indexes from 0, and enum values cross as plain ints. The few setters write
 * into the dialog itself, so no second copy of a setting has to be kept in step.
 */
#include "optionsadapter.h"

#include "settings/frmoption.h"

#include <QCheckBox>

namespace app {

QString OptionsAdapter::fareFolder() const
{
    return m_d.fareDataFolder();
}
QString OptionsAdapter::tapeFolder() const
{
    return m_d.announcementFolder();
}
QString OptionsAdapter::soundFile(int index) const
{
    return m_d.soundFile(index);
}
int OptionsAdapter::dateChoice() const
{
    return int(m_d.ticketDate());
}
QString OptionsAdapter::fixedDate() const
{
    return m_d.fixedTicketDate();
}
bool OptionsAdapter::useSeiriPreview() const
{
    return m_d.useSeiriPreview();
}
QString OptionsAdapter::seiriPluginPath() const
{
    return m_d.seiriPluginPath();
}

panel::StopRules OptionsAdapter::stopRules() const
{
    // The dialog counts cells 1…24 with 0 for none; the rules count list rows.
    const settings::InformationDigits d = m_d.informationDigitChoices();
    panel::StopRules r;
    // Each rule pairs the switch with a row: cell 1 becomes row 0 and cell 24 row 23. The "none"
    // choice, 0, becomes -1 even when the switch is on.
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
    return m_d.tsugiwaMode();
}
bool OptionsAdapter::stepSoundAlways() const
{
    return m_d.stepSoundAlways();
}
int OptionsAdapter::soundColumnIndex() const
{
    // Column 1 in the dialog is index 0 here.
    return m_d.stepSoundColumn() - 1;
}
bool OptionsAdapter::stepSoundSync() const
{
    return m_d.stepSoundSync();
}
bool OptionsAdapter::preAnnounceSoundAlways() const
{
    return m_d.preAnnounceSoundAlways();
}
bool OptionsAdapter::preAnnounceSoundSync() const
{
    return m_d.preAnnounceSoundSync();
}
// The dialog's backlight controls are arrays by state: OFF, ON1, ON2.
QColor OptionsAdapter::labelColor(panel::Backlight state) const
{
    // The cast makes the enumerator's value the array index, so the order of panel::Backlight has
    // to match the dialog's arrays. The other methods taking a state depend on this too.
    return m_d.seiriLabelColor(int(state));
}
bool OptionsAdapter::perStatePanels() const
{
    return m_d.individualPanels();
}
bool OptionsAdapter::userPanel(panel::Backlight state) const
{
    return m_d.userPanelChosen(int(state));
}
QString OptionsAdapter::userPanelPath(panel::Backlight state) const
{
    return m_d.userPanelPath(int(state));
}
bool OptionsAdapter::labelsShown() const
{
    return m_d.showSeiriLabels();
}
int OptionsAdapter::numberingMode() const
{
    return m_d.seiriNumMode();
}
int OptionsAdapter::zeroPad() const
{
    return m_d.seiriZeroPad() ? 1 : 0;
}

// Gathers the colours and fonts into one value. It is a snapshot: a board drawn from it does not
// follow later changes in the dialog until look() is asked again.
board::BoardLook OptionsAdapter::look() const
{
    board::BoardLook l;
    l.cellBack = m_d.digitBackColor();
    l.cellBase = m_d.digitBaseForeColor();
    l.cellLit = m_d.digitForeColor();
    l.chimeiBack = m_d.chimeiBackColor();
    l.chimeiFore = m_d.chimeiForeColor();
    l.fontMode = m_d.chimeiFontMode();
    l.fontBold = m_d.chimeiBold();
    l.tsugiwaMode = m_d.tsugiwaMode();
    l.tsugiwaColor = m_d.tsugiwaColor();
    l.tsugiwaFontMode = m_d.tsugiwaFontMode();
    l.tsugiwaBold = m_d.tsugiwaBold();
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

// Blocks until the dialog closes. The owner window passed in is ignored, and no result is
// returned, so the caller cannot tell from this call how the dialog was closed.
void OptionsAdapter::showModal(QWidget *)
{
    // The dialog's "OK" applies the settings and hides it, which ends the showing.
    m_d.exec();
}

} // namespace app
