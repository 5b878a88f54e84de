#pragma once

// What the panel's builders share: places in twips, the panel's faces and
// its colouring of buttons and plain areas.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace panel {

// Positions are designed in twips, 15 to the pixel.
constexpr int px(int twips)
{
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");

QFont face(const QString &family, double points, bool bold = false);
void paintButton(QWidget *b, const QColor &back, const QColor &text = Qt::black);
void paintPlain(QWidget *w, const QColor &back, const QColor &text);

template<typename W> W *place(W *w, const char *name, const QRect &r)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(r);
    return w;
}

// The object name of element i of a control array: "List2_3".
QString indexed(const char *name, int i);

} // namespace panel
