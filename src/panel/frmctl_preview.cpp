// The ticket preview on the control panel: its open/close button, the
// drawing at each stop and the copy menu.

#include "frmctl.h"

#include "panel/ticketpreview.h"
#include "plugin/qv4host.h"
#include "plugin/seirikenpreview.h"
#include "plugin/ticketprint.h"
#include "route/dataio.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>

namespace panel {

void frmCtl::Check4_Click()
{
    const bool open = Check4->isChecked();
    setFixedWidth(panelWidthPx(open));
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
}

void frmCtl::setPreviewSize(int width, int height)
{
    picSeirikenPrev->setTicketSize(QSize(width, height));
}

void frmCtl::drawSeirikenPreview(const route::FareRecord &rec, int row)
{
    picSeirikenPrev->clear();
    if (!m_s.options.useSeiriPreview() || !m_s.tickets)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = ticketDateText(m_s.options.dateChoice(), now.date(), TicketDate, m_s.options.fixedDate());
    const qint16 company = qint16(Combo1->currentIndex());
    m_s.tickets->Qv4_DrawSeiriken(m_s.options.seiriPluginPath(), &picSeirikenPrev->image(), rec.Chimei, date,
                                  ticketTimeText(now.time()), routeNumberValue(m_s.data.RouteNo), rec.SeiriNum,
                                  qint16(row), company);
    picSeirikenPrev->setNotes(m_s.tickets->lastNotes());
    picSeirikenPrev->update();
}

void frmCtl::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->image());
}

void frmCtl::mnuHidePrintClick()
{
    if (m_s.tickets)
        plugin::printSeiriken(this, *m_s.tickets);
}

} // namespace panel
