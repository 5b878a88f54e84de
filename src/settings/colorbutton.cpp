/*
 * Paints a button as a plain area of its colour, with a frame that turns black while pressed and a
 * dotted focus line.
 */
#include "colorbutton.h"

#include "host/wincolor.h"

#include <QPainter>

namespace settings {

ColorButton::ColorButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ColorButton::setColor(quint32 bgr)
{
    // Drops the top byte, so that 0xFF72D2F8 and 0x72D2F8 count as the same colour and cause no
    // repaint.
    bgr &= 0x00FFFFFF;
    if (bgr == m_color)
        return;
    m_color = bgr;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), host::fromWinColor(m_color));
    p.setPen(isDown() ? Qt::black : palette().color(QPalette::Dark));
    p.drawRect(r);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

} // namespace settings
