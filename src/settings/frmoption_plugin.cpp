// The ticket plug-in controls of page 5: checking and listing a plug-in,
// its picker and its clear button.

#include "frmoption.h"

#include "host/messagebox.h"
#include "optiontexts.h"
#include "plugin/plginfo.h"
#include "plugin/qv4host.h"
#include "plugin/ticketpanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace settings {

void frmOption::setTicketPlugins(plugin::Qv4Host *host, plugin::TicketPanel *panel)
{
    m_tickets = host;
    m_ticketPanel = panel;
}

int frmOption::SetPlgin(const QString &strFileName)
{
    if (strFileName.isEmpty() || !m_tickets)
        return 0;
    plugin::PlgInfo info{};
    if (m_tickets->Qv4_GetPlgInfo(strFileName, info) == 0)
        return 0;
    m_tickets->Qv4_SetPlgComment(strFileName, txtPlginComment);
    List1->clear();
    List1->addItems(plugin::propertyLines(info));
    if (m_ticketPanel) {
        m_ticketPanel->setPreviewSize(info.width, info.height);
        if (info.companies >= 1)
            m_tickets->Qv4_SetCorpAddList(strFileName, m_ticketPanel->companyList());
    }
    return 1;
}

void frmOption::Command1_Click()
{
    const QString path = m_choosers.Qv3FileDlg(this, 0, pluginFilter(), QString(), QStringLiteral("プラグインの選択"));
    if (path.isEmpty())
        return;
    if (m_ticketPanel && m_ticketPanel->companyList())
        m_ticketPanel->companyList()->clear();
    if (SetPlgin(path) != 0) {
        txtSeiriPlgDir->setText(path);
        return;
    }
    // The reason, with its line and column or its item, behind the box's
    // details: the same words `ticket check` prints.
    m_boxes.showWithDetails(this, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                            QStringLiteral("プラグインロードエラー"), host::MsgIcon::Error, host::MsgButtons::Ok,
                            m_tickets ? m_tickets->check(path).toString() : QString());
}

void frmOption::Command11_Click()
{
    txtSeiriPlgDir->clear();
    List1->clear();
    txtPlginComment->clear();
}

} // namespace settings
