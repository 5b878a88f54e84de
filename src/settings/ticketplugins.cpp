/*
 * Passes a plug-in's data from the host to the page's widgets and, if there is one, the ticket
 * panel; without a host, loading fails.
 */
#include "ticketplugins.h"

#include "plugin/plginfo.h"
#include "plugin/qv4host.h"
#include "plugin/ticketpanel.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

namespace settings {

void TicketPlugins::set(plugin::Qv4Host *host, plugin::TicketPanel *panel)
{
    m_host = host;
    m_panel = panel;
}

bool TicketPlugins::load(const QString &path, QListWidget *properties, QPlainTextEdit *comment)
{
    if (!m_host)
        return false;
    plugin::PlgInfo info{};
    // Asked first, so a refused file returns before any widget has changed.
    if (m_host->Qv4_GetPlgInfo(path, info) == 0)
        return false;
    m_host->Qv4_SetPlgComment(path, comment);
    properties->clear();
    properties->addItems(plugin::propertyLines(info));
    if (m_panel) {
        m_panel->setPreviewSize(info.width, info.height);
        // With 0 companies the list is not touched, which is why the page's picker calls
        // clearCompanies beforehand.
        if (info.companies >= 1)
            m_host->Qv4_SetCorpAddList(path, m_panel->companyList());
    }
    return true;
}

void TicketPlugins::clearCompanies()
{
    if (m_panel && m_panel->companyList())
        m_panel->companyList()->clear();
}

QString TicketPlugins::reason(const QString &path) const
{
    return m_host ? m_host->check(path).toString() : QString();
}

} // namespace settings
