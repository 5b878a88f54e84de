// The dialog's part of the settings file: each page copies its own block out
// and back; here is the order in which the blocks are restored.

#include "digitpage.h"
#include "folderpage.h"
#include "frmoption.h"
#include "optionexchange.h"
#include "panelpage.h"
#include "soundpage.h"
#include "stopnamepage.h"
#include "ticketpage.h"

namespace settings {

void frmOption::GetOptionInfo(SettingsImage &m) const
{
    m_folders->save(m.folders);
    m_panel->save(m.panel);
    m_digits->save(m.digits);
    m_stopName->save(m.stopName);
    m_sounds->save(m.sound);
    m_tickets->save(m.preview);
}

SettingsFailure frmOption::SetOptionInfo(const SettingsImage &m)
{
    Restore r;
    m_folders->restore(r, m.folders);
    m_panel->restore(r, m.panel);
    // The backlight shown now takes the restored panel choices.
    r.step([this] {
        if (m_backlight)
            m_backlight();
    });
    m_digits->restore(r, m.digits);
    m_stopName->restore(r, m.stopName);
    m_sounds->restore(r, m.sound);
    m_tickets->restore(r, m.preview);
    return r.ok() ? SettingsFailure::NoFailure : SettingsFailure::InvalidValue;
}

} // namespace settings
