// The ticket preview on the control panel: its open/close button, the
// drawing at each stop, the company list and the copy and print menu.

#include "frmctl.h"

#include "panel/panellayout.h"
#include "panel/ticketpreview.h"
#include "plugin/qv4host.h"
#include "plugin/seirikenpreview.h"
#include "plugin/ticketprint.h"
#include "route/dataio.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace panel {

// The closed window is 5295 twips wide. The open button ends at 5265 and stays in view, while the
// label, picture and list start at 5370 or later and appear only when Check4_Click widens the
// window.
void frmCtl::buildTicketPreview()
{
    // Beyond the normal width of the window.
    Check4 = place(new QPushButton(QStringLiteral(">>"), this), "Check4", twipRect(4935, 45, 330, 300));
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    // Every change of state, the user's or the settings file's, opens or closes the area.
    connect(Check4, &QPushButton::toggled, this, [this] { Check4_Click(); });
    Label4 = place(new QLabel(QStringLiteral("整理券プレビュー"), this), "Label4", twipRect(5370, 135, 1800, 240));
    picSeirikenPrev = place(new plugin::SeirikenPreview(this), "picSeirikenPrev", twipRect(5415, 390, 3300, 1395));
    Combo1 = place(new QComboBox(this), "Combo1", twipRect(5430, 2160, 3420, 315));
    MnuHide = new QMenu(this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(MnuHideCopy, &QAction::triggered, this, [this] { MnuHideCopy_Click(); });
    MnuHidePrint = MnuHide->addAction(QStringLiteral("印刷..."));
    MnuHidePrint->setObjectName(QStringLiteral("MnuHidePrint"));
    connect(MnuHidePrint, &QAction::triggered, this, [this] { mnuHidePrintClick(); });
    connect(picSeirikenPrev, &plugin::SeirikenPreview::rightButtonPressed, this, [this](const QPoint &at) {
        // Only a ticket drawn can be printed.
        MnuHidePrint->setEnabled(m_s.tickets && m_s.tickets->lastDrawing());
        // popup returns at once, so the enabled state of the print entry has to be set before it.
        MnuHide->popup(at);
    });
}

// Runs after the state has changed, so isChecked is already the new one. Only the width is fixed
// anew; the height from the constructor stays.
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
    // Cleared before the checks below, so that with the preview switched off no ticket of an
    // earlier stop remains.
    picSeirikenPrev->clear();
    if (!m_s.options.useSeiriPreview() || !m_s.tickets)
        return;
    // The clock is read once, so the date and time on a ticket belong together even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = ticketDateText(m_s.options.dateChoice(), now.date(), TicketDate, m_s.options.fixedDate());
    // With no entry selected the index is -1, and it is passed on as such.
    const qint16 company = qint16(Combo1->currentIndex());
    // The ticket is drawn straight into the widget's own image through the pointer, so the notes
    // are fetched and the repaint requested only after the call.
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
    // tickets may be null. The menu entry is disabled then, and this test guards the dereference
    // for any other caller.
    if (m_s.tickets)
        plugin::printSeiriken(this, *m_s.tickets);
}

} // namespace panel
