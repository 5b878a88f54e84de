/*
 * Shows a Windows colour value as the fill of a boxed frame by writing it into the widget's
 * palette.
 */
#include "previewdigit.h"

#include "host/choosers.h"

#include <QColor>

namespace settings {

TemporaryDigitPreview::TemporaryDigitPreview(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // Brings the default of m_back into the palette, where the background fill takes it from.
    setBackColor(m_back);
    setToolTip(QStringLiteral("temporary stand-in for the digit preview"));
}

void TemporaryDigitPreview::setBackColor(quint32 c)
{
    m_back = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, host::colorFromWin(c));
    setPalette(pal);
}

} // namespace settings
