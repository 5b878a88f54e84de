/*
 * Shows a ticket from an image the widget keeps, so a repaint copies pixels and never draws the
 * ticket itself. Until a ticket size is set the image follows the widget's size; afterwards it
 * keeps the ticket's size and the widget may be smaller. Painting copies the image directly when
 * the two sizes match and scales it otherwise, then adds the mark for any notes.
 */
#include "seirikenpreview.h"

#include "plgformat.h"

#include <QMouseEvent>
#include <QPainter>

namespace plugin {

namespace {

// The image at another size: what was drawn stays where it was; the new part is white.
QImage resized(const QImage &image, const QSize &size)
{
    // At least one pixel each way, since a painter cannot open on a null image.
    QImage grown(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, image);
    p.end();
    return grown;
}

} // namespace

SeirikenPreview::SeirikenPreview(QWidget *parent) : QWidget(parent)
{
    // Qt no longer erases the background, so paintEvent() has to cover the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    m_image = QImage(1, 1, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

QSize SeirikenPreview::room()
{
    return QSize(PreviewRoomWidth, PreviewRoomHeight);
}

void SeirikenPreview::clear()
{
    m_image.fill(Qt::white);
    setNotes({});
    update();
}

void SeirikenPreview::setTicketSize(const QSize &size)
{
    const QSize ticket = size.expandedTo(QSize(1, 1));
    // Set before resize(), because resizeEvent() would otherwise fit the image to the widget and
    // lose the size of a ticket shown scaled down.
    m_ticketSize = ticket;
    if (m_image.size() != ticket)
        m_image = resized(m_image, ticket);
    // In a room of 200 × 200, a ticket of 400 × 300 would be shown at 200 × 150.
    resize(ticket.width() <= room().width() && ticket.height() <= room().height()
               ? ticket
               : ticket.scaled(room(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    update();
}

void SeirikenPreview::setNotes(const QStringList &notes)
{
    if (notes == m_notes)
        return;
    m_notes = notes;
    setToolTip(notes.join(u'\n'));
    update();
}

void SeirikenPreview::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_image.size() == size()) {
        p.drawImage(event->rect(), m_image, event->rect());
    } else {
        // Scaled down by averaging, so that thin lines and small text stay
        // legible rather than dropping rows.
        p.drawImage(0, 0, m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    if (!m_notes.isEmpty()) {
        const int side = std::min({10, width(), height()});
        const QPoint corner(width(), 0);
        const QPoint mark[] = {corner, corner - QPoint(side, 0), corner + QPoint(0, side)};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(mark, 3);
    }
}

void SeirikenPreview::resizeEvent(QResizeEvent *)
{
    if (!m_ticketSize.isValid() && m_image.size() != size())
        m_image = resized(m_image, size());
}

void SeirikenPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    // Accepted for every button, so that a press does not pass on to the parent widget.
    event->accept();
}

} // namespace plugin
