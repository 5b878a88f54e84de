// The typed accessors that other windows read the settings through: each
// asks the page that holds the control.

#include "board/boardview.h"
#include "digitpage.h"
#include "folderpage.h"
#include "frmoption.h"
#include "panelpage.h"
#include "soundpage.h"
#include "stopnamepage.h"
#include "ticketpage.h"

namespace settings {

QString frmOption::FareDataFolder() const
{
    return m_folders->fareDataFolder();
}
QString frmOption::AnnouncementFolder() const
{
    return m_folders->announcementFolder();
}

QString frmOption::SoundFile(int index) const
{
    return m_sounds->soundFile(index);
}
bool frmOption::StepSoundAlways() const
{
    return m_sounds->stepSoundAlways();
}
int frmOption::StepSoundColumn() const
{
    return m_sounds->stepSoundColumn();
}
bool frmOption::StepSoundSync() const
{
    return m_sounds->stepSoundSync();
}
bool frmOption::PreAnnounceSoundAlways() const
{
    return m_sounds->preAnnounceSoundAlways();
}
bool frmOption::PreAnnounceSoundSync() const
{
    return m_sounds->preAnnounceSoundSync();
}

InformationDigits frmOption::InformationDigitChoices() const
{
    return m_digits->informationDigitChoices();
}
QColor frmOption::DigitBackColor() const
{
    return m_digits->digitBackColor();
}
QColor frmOption::DigitBaseForeColor() const
{
    return m_digits->digitBaseForeColor();
}
QColor frmOption::DigitForeColor() const
{
    return m_digits->digitForeColor();
}

TicketDateChoice frmOption::TicketDate() const
{
    return m_tickets->ticketDate();
}
QString frmOption::FixedTicketDate() const
{
    return m_tickets->fixedTicketDate();
}
bool frmOption::UseSeiriPreview() const
{
    return m_tickets->useSeiriPreview();
}
QString frmOption::SeiriPluginPath() const
{
    return m_tickets->seiriPluginPath();
}

bool frmOption::ShowSeiriLabels() const
{
    return m_panel->showSeiriLabels();
}
int frmOption::SeiriNumMode() const
{
    return m_panel->seiriNumMode();
}
bool frmOption::SeiriZeroPad() const
{
    return m_panel->seiriZeroPad();
}
QColor frmOption::SeiriLabelColor(int backlight) const
{
    return m_panel->seiriLabelColor(backlight);
}
bool frmOption::IndividualPanels() const
{
    return m_panel->individualPanels();
}
bool frmOption::UserPanelChosen(int backlight) const
{
    return m_panel->userPanelChosen(backlight);
}
QString frmOption::UserPanelPath(int backlight) const
{
    return m_panel->userPanelPath(backlight);
}
board::BoardView frmOption::BoardViewChoice() const
{
    return m_panel->boardViewChoice();
}
void frmOption::setBoardViewChoice(const board::BoardView &view)
{
    m_panel->setBoardViewChoice(view);
}
void frmOption::setShowSeiriLabels(bool shown)
{
    m_panel->setShowSeiriLabels(shown);
}
void frmOption::setSeiriLabelColor(int backlight, const QColor &color)
{
    m_panel->setSeiriLabelColor(backlight, color);
}

QColor frmOption::ChimeiBackColor() const
{
    return m_stopName->chimeiBackColor();
}
QColor frmOption::ChimeiForeColor() const
{
    return m_stopName->chimeiForeColor();
}
controls::FontMode frmOption::ChimeiFontMode() const
{
    return m_stopName->chimeiFontMode();
}
bool frmOption::ChimeiBold() const
{
    return m_stopName->chimeiBold();
}
controls::TsugiwaMode frmOption::TsugiwaMode() const
{
    return m_stopName->tsugiwaMode();
}
QColor frmOption::TsugiwaColor() const
{
    return m_stopName->tsugiwaColor();
}
controls::TsugiwaFontMode frmOption::TsugiwaFontMode() const
{
    return m_stopName->tsugiwaFontMode();
}
bool frmOption::TsugiwaBold() const
{
    return m_stopName->tsugiwaBold();
}

} // namespace settings
