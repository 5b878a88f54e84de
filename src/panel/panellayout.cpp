/*
 * Builds the panel's fonts, palettes and object names; both painters change a copy of the widget's
 * palette and set it back, which keeps the colour roles they don't touch.
 */
#include "panellayout.h"

#include "host/fonts.h"
#include "host/palette.h"

#include <QPalette>

namespace panel {

QFont face(const QString &family, double points, bool bold)
{
    QFont f = host::faceFont(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void paintButton(QWidget *b, const QColor &back, const QColor &text)
{
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::ButtonText, text);
    host::dimDisabledText(pal);
    b->setPalette(pal);
}

void paintPlain(QWidget *w, const QColor &back, const QColor &text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
    // Without this a child widget lets its parent show through, and the Window colour would not be
    // seen.
    w->setAutoFillBackground(true);
}

QString indexed(const char *name, int i)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
}

} // namespace panel
