#include "degitface.h"

#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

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
    f.raw = QRawFont::fromFont(f.font);
    f.style = degitStyle;
    f.bold = bold;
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
    DigitFace f = make(degitStyle, pointSize * 96.0 / 72.0, bold);
    f.pointSize = pointSize;
    return f;
}

void drawPositions(QPainter &p, const DigitFace &face, const QString &text, qreal x0, qreal step,
                   qreal top)
{
    const qreal y = top + face.baseline;
    QVarLengthArray<quint32, 16> glyphs;
    QVarLengthArray<QPointF, 16> positions;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        quint32 glyph = 0;
        int count = 1;
        if (face.raw.isValid() && !c.isSurrogate())
            face.raw.glyphIndexesForChars(&c, 1, &glyph, &count);
        const qreal cell = x0 + i * step;
        if (glyph != 0 && count == 1) {
            QPointF advance;
            face.raw.advancesForGlyphIndexes(&glyph, &advance, 1);
            glyphs.append(glyph);
            positions.append(QPointF(cell + (step - advance.x()) / 2, y));
        } else {
            const qreal w = face.metrics.horizontalAdvance(c);
            p.drawText(QPointF(cell + (step - w) / 2, y), QString(c));
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(face.raw);
    run.setRawData(glyphs.constData(), positions.constData(), int(glyphs.size()));
    p.drawGlyphRun(QPointF(0, 0), run);
}

} // namespace controls
