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

// The page is asked anew on each call and nothing is cached here. A caller that keeps the returned
// string will not see a later change. The page object must exist before the first call, because
// the pointer is used without a test.
QString frmOption::fareDataFolder() const
{
    return m_folders->fareDataFolder();
}
QString frmOption::announcementFolder() const
{
    return m_folders->announcementFolder();
}

// The index is passed on as it is, with no range check at this level.
QString frmOption::soundFile(int index) const
{
    return m_sounds->soundFile(index);
}
bool frmOption::stepSoundAlways() const
{
    return m_sounds->stepSoundAlways();
}
int frmOption::stepSoundColumn() const
{
    return m_sounds->stepSoundColumn();
}
bool frmOption::stepSoundSync() const
{
    return m_sounds->stepSoundSync();
}
bool frmOption::preAnnounceSoundAlways() const
{
    return m_sounds->preAnnounceSoundAlways();
}
bool frmOption::preAnnounceSoundSync() const
{
    return m_sounds->preAnnounceSoundSync();
}

// The result is a copy, so changing it does not alter the dialog. Each switch is separate from its
// cell, and a cell of 0 means none is chosen: a caller should look at both before using the cell
// as a position, since cells count from 1.
InformationDigits frmOption::informationDigitChoices() const
{
    return m_digits->informationDigitChoices();
}
QColor frmOption::digitBackColor() const
{
    return m_digits->digitBackColor();
}
QColor frmOption::digitBaseForeColor() const
{
    return m_digits->digitBaseForeColor();
}
QColor frmOption::digitForeColor() const
{
    return m_digits->digitForeColor();
}

TicketDateChoice frmOption::ticketDate() const
{
    return m_tickets->ticketDate();
}
// This text matters when ticketDate() returns TicketDateChoice::Fixed; the other two choices use
// the system date.
QString frmOption::fixedTicketDate() const
{
    return m_tickets->fixedTicketDate();
}
bool frmOption::useSeiriPreview() const
{
    return m_tickets->useSeiriPreview();
}
QString frmOption::seiriPluginPath() const
{
    return m_tickets->seiriPluginPath();
}

bool frmOption::showSeiriLabels() const
{
    return m_panel->showSeiriLabels();
}
int frmOption::seiriNumMode() const
{
    return m_panel->seiriNumMode();
}
bool frmOption::seiriZeroPad() const
{
    return m_panel->seiriZeroPad();
}
// The backlight number goes to the page unchecked, as it does in userPanelChosen(),
// userPanelPath() and the colour setter.
QColor frmOption::seiriLabelColor(int backlight) const
{
    return m_panel->seiriLabelColor(backlight);
}
bool frmOption::individualPanels() const
{
    return m_panel->individualPanels();
}
bool frmOption::userPanelChosen(int backlight) const
{
    return m_panel->userPanelChosen(backlight);
}
QString frmOption::userPanelPath(int backlight) const
{
    return m_panel->userPanelPath(backlight);
}
board::BoardView frmOption::boardViewChoice() const
{
    return m_panel->boardViewChoice();
}
// The three setters write into the same panel page that GetOptionInfo() saves from and
// SetOptionInfo() restores into. A later restore can therefore replace what another window has set
// here.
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

QColor frmOption::chimeiBackColor() const
{
    return m_stopName->chimeiBackColor();
}
QColor frmOption::chimeiForeColor() const
{
    return m_stopName->chimeiForeColor();
}
controls::FontMode frmOption::chimeiFontMode() const
{
    return m_stopName->chimeiFontMode();
}
bool frmOption::chimeiBold() const
{
    return m_stopName->chimeiBold();
}
controls::TsugiwaMode frmOption::tsugiwaMode() const
{
    return m_stopName->tsugiwaMode();
}
QColor frmOption::tsugiwaColor() const
{
    return m_stopName->tsugiwaColor();
}
controls::TsugiwaFontMode frmOption::tsugiwaFontMode() const
{
    return m_stopName->tsugiwaFontMode();
}
bool frmOption::tsugiwaBold() const
{
    return m_stopName->tsugiwaBold();
}

} // namespace settings
