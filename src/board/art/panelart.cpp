#include "panelart.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace board {

namespace {

// The cells' places in pixels (left edges of the three rows, tops).
constexpr int CellLeftsRow1[8] = {53, 107, 162, 216, 271, 325, 379, 434};
constexpr int CellLefts[8] = {53, 107, 162, 216, 271, 325, 379, 434};
constexpr int CellTops[3] = {137, 185, 232};
constexpr int CellW = 51;
constexpr int CellH = 27;

// The panel's outer grey edge.
constexpr QColor FrameGrey(0x8a, 0x8c, 0x8e);

QFont face(const char *family, int px, bool bold = false)
{
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    // Set, not taken from the program's default font, so the picture is
    // drawn alike by the program and by its generator.
    f.setHintingPreference(QFont::PreferDefaultHinting);
    return f;
}

// The glyph height from which the font system draws a bold face that it
// thickens itself as thin as the regular one.
constexpr qreal LargestThickened = 64;

bool hasBoldDesign(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&family](const QString &style) { return QFontDatabase::weight(family, style) >= QFont::Bold; });
}

// Outer grey edge, then the light face of the panel.
void drawFace(QPainter &p)
{
    p.fillRect(0, 0, PanelWidth, PanelHeight, FrameGrey);
    QPainterPath face_;
    face_.addRoundedRect(QRectF(3.5, 3.5, PanelWidth - 7, PanelHeight - 7), 9, 9);
    QLinearGradient light(0, 0, 0, PanelHeight);
    light.setColorAt(0, QColor(0xf4, 0xf3, 0xee));
    light.setColorAt(1, QColor(0xe2, 0xe1, 0xda));
    p.fillPath(face_, light);
    p.setPen(QPen(QColor(0x6e, 0x70, 0x72), 1.5));
    p.drawPath(face_);
}

// The framed grey area of the stop-name strip (the strip sits at 47, 30, 432 × 56).
void drawStripFrame(QPainter &p)
{
    const QRectF strip(42.5, 25.5, 442, 66);
    p.setPen(QPen(QColor(0x55, 0x57, 0x5a), 2));
    p.setBrush(QColor(0x9c, 0x9e, 0xa0));
    p.drawRoundedRect(strip, 4, 4);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(QRectF(46.5, 29.5, 433, 57));
}

// The print on the face: 次 and は, the child-fare note, 整理券 and 運賃.
void drawPrint(QPainter &p)
{
    // 次 and は stacked at the strip's left.
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(face("IPAGothic", 24, true));
    drawBoardText(p, QRectF(10, 28, 30, 30), Qt::AlignCenter, QStringLiteral("次"));
    p.setFont(face("IPAGothic", 20, true));
    drawBoardText(p, QRectF(10, 58, 30, 28), Qt::AlignCenter, QStringLiteral("は"));

    // The child-fare note under the strip, at the right.
    p.setFont(face("IPAGothic", 10));
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRectF(200, 95, 282, 14), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("小児運賃は大人の半額（5円の端数は10円に切り上げ）"));

    // 整理券 above 運 and 賃 at the left of the cell rows.
    p.setPen(QColor(0x18, 0x18, 0x18));
    p.setFont(face("IPAGothic", 11, true));
    drawBoardText(p, QRectF(4, 118, 46, 16), Qt::AlignCenter, QStringLiteral("整理券"));
    p.setFont(face("IPAGothic", 36, true));
    drawBoardText(p, QRectF(5, 140, 44, 46), Qt::AlignCenter, QStringLiteral("運"));
    drawBoardText(p, QRectF(5, 196, 44, 46), Qt::AlignCenter, QStringLiteral("賃"));
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x96), 1));
    p.drawLine(QPointF(50.5, 116), QPointF(50.5, 262));
}

// A grey 888 window under each fare cell.
void drawCellWindows(QPainter &p)
{
    QFont seg = face("DSEG7 Classic", 20, true);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int left = r == 0 ? CellLeftsRow1[c] : CellLefts[c];
            const QRectF win(left - 2.5, CellTops[r] - 2.5, CellW + 4, CellH + 4);
            p.setPen(QPen(QColor(0x4a, 0x4b, 0x4c), 1));
            p.setBrush(QColor(0x6c, 0x6d, 0x6e));
            p.drawRoundedRect(win, 2, 2);
            p.setFont(seg);
            p.setPen(QColor(0x7c, 0x7d, 0x7e));
            p.drawText(win.adjusted(2, 1, -2, -1), Qt::AlignCenter, QStringLiteral("888"));
        }
    }
}

void drawPanel(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    drawFace(p);
    drawStripFrame(p);
    drawPrint(p);
    drawCellWindows(p);
}

} // namespace

void drawBoardText(QPainter &p, const QRectF &r, int flags, const QString &text)
{
    const QFont font = p.font();
    const qreal scale = p.worldTransform().m22() * p.device()->devicePixelRatio();
    const qreal pixels = QFontInfo(font).pixelSize() * scale;
    // Scaled or large glyphs lose the font system's thickening.
    if (!font.bold() || (scale == 1 && pixels < LargestThickened) || hasBoldDesign(font)) {
        p.drawText(r, flags, text);
        return;
    }
    // The regular outline, placed as the bold text would be and thickened
    // by a twenty-fourth of its em.
    QFont regular = font;
    regular.setBold(false);
    const QRectF box = QFontMetricsF(font).boundingRect(r, flags, text);
    const QFontMetricsF metrics(regular);
    QPainterPath path;
    path.addText(
        QPointF(box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2, box.top() + metrics.ascent()),
        regular, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(p.pen().color(), QFontInfo(font).pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(p.pen().color());
    p.drawPath(path);
    p.restore();
}

QImage drawBuiltinPanel(qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage img(int(std::ceil(PanelWidth * ratio)), int(std::ceil(PanelHeight * ratio)), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    // At a ratio that is not whole the last row and column are only partly
    // covered by the drawing; they blend with the frame's grey.
    img.fill(FrameGrey);
    QPainter p(&img);
    drawPanel(p);
    p.end();
    return img;
}

} // namespace board
