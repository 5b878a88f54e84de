#include "degitface.h"

#include <QPainter>

namespace controls {

namespace {

constexpr qreal kCellUnits = 24;
constexpr qreal kFigureUnits = 16;
constexpr qreal kBaselineUnits = 19;

DigitFace make(int degitStyle, qreal cellHeight, bool bold)
{
    DigitFace f;
    f.font = QFont(degitFaceName(degitStyle));
    f.font.setPixelSize(qMax(1, qRound(cellHeight * kFigureUnits / kCellUnits)));
    f.font.setBold(bold);
    f.font.setStyleStrategy(QFont::PreferOutline);
    f.font.setHintingPreference(QFont::PreferNoHinting);
    f.metrics = QFontMetricsF(f.font);
    f.cellHeight = cellHeight;
    f.baseline = cellHeight * kBaselineUnits / kCellUnits;
    f.advance = f.metrics.horizontalAdvance(QLatin1Char('8'));
    return f;
}

} // namespace

QString degitFaceName(int degitStyle)
{
    switch (degitStyle) {
    case 1: return QStringLiteral("K_DegitB");
    case 2: return QStringLiteral("K_DegitC");
    default: return QStringLiteral("K_DegitA");
    }
}

DigitFace DigitFace::forCell(int degitStyle)
{
    return make(degitStyle, kCellUnits, true);
}

DigitFace DigitFace::forPointSize(int degitStyle, int pointSize, bool bold)
{
    // Points to pixels on the usual 96-dpi screen (15 twips a pixel).
    return make(degitStyle, pointSize * 96.0 / 72.0, bold);
}

void drawPositions(QPainter &p, const DigitFace &face, const QString &text, qreal x0, qreal step,
                   qreal top)
{
    const qreal y = top + face.baseline;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        const qreal w = c == QLatin1Char('8') ? face.advance : face.metrics.horizontalAdvance(c);
        p.drawText(QPointF(x0 + i * step + (step - w) / 2, y), QString(c));
    }
}

} // namespace controls
