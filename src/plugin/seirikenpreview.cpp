#include "seirikenpreview.h"

#include <QMouseEvent>
#include <QPainter>

namespace plugin {

SeirikenPreview::SeirikenPreview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    m_image = QImage(1, 1, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void SeirikenPreview::clear()
{
    m_image.fill(Qt::white);
    update();
}

void SeirikenPreview::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.drawImage(event->rect(), m_image, event->rect());
}

void SeirikenPreview::resizeEvent(QResizeEvent *)
{
    if (m_image.size() == size())
        return;
    // What was drawn stays where it was; the new part is white.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = grown;
}

void SeirikenPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    event->accept();
}

} // namespace plugin
