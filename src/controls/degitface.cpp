#include "degitface.h"

#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

#include <map>
#include <tuple>

namespace controls {

namespace {

constexpr qreal kCellUnits = 24;
constexpr qreal kFigureUnits = 16;
constexpr qreal kBaselineUnits = 19;

qreal pointSizeCell(int pointSize)
{
    // Points to pixels on the usual 96-dpi screen (15 twips a pixel).
    return pointSize * 96.0 / 72.0;
}

DigitFace make(DegitStyle degitStyle, qreal cellHeight, bool bold)
{
    DigitFace f;
    f.font = DigitFace::fontFor(degitStyle, cellHeight, bold);
    // Asked for by the installed face it stands for: a name with a stand-in
    // makes the font system gather its whole fallback list when the face is
    // first loaded; under its own name that waits for a character the face
    // lacks. The same face and the same fallback either way.
    f.font.setFamily(QFont::substitute(f.font.family()));
    f.metrics = QFontMetricsF(f.font);
    f.cellHeight = cellHeight;
    f.baseline = cellHeight * kBaselineUnits / kCellUnits;
    f.advance = f.metrics.horizontalAdvance(QLatin1Char('8'));
    f.raw = QRawFont::fromFont(f.font);
    return f;
}

// Faces in use, by face name, size (0 for the 24-unit cell) and weight. Only
// weak references: a face goes with the last control drawing in it, so none
// outlives the application's font system.
using FaceKey = std::tuple<QString, int, bool>;

std::shared_ptr<const DigitFace> shared(const FaceKey &key, DegitStyle degitStyle, qreal cellHeight, bool bold)
{
    static std::map<FaceKey, std::weak_ptr<const DigitFace>> faces;
    auto it = faces.find(key);
    if (it != faces.end()) {
        if (auto face = it->second.lock())
            return face;
    }
    for (auto i = faces.begin(); i != faces.end();)
        i = i->second.expired() ? faces.erase(i) : std::next(i);
    auto face = std::make_shared<const DigitFace>(make(degitStyle, cellHeight, bold));
    faces[key] = face;
    return face;
}

} // namespace

QString degitFaceName(DegitStyle degitStyle)
{
    switch (degitStyle) {
    case DegitStyle::FaceB:
        return QStringLiteral("K_DegitB");
    case DegitStyle::FaceC:
        return QStringLiteral("K_DegitC");
    default:
        return QStringLiteral("K_DegitA");
    }
}

QFont DigitFace::fontFor(DegitStyle degitStyle, qreal cellHeight, bool bold)
{
    QFont font(degitFaceName(degitStyle));
    font.setPixelSize(qMax(1, qRound(cellHeight * kFigureUnits / kCellUnits)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

DigitFace DigitFace::forCell(DegitStyle degitStyle)
{
    return make(degitStyle, kCellUnits, true);
}

DigitFace DigitFace::forPointSize(DegitStyle degitStyle, int pointSize, bool bold)
{
    return make(degitStyle, pointSizeCell(pointSize), bold);
}

std::shared_ptr<const DigitFace> DigitFace::sharedCell(DegitStyle degitStyle)
{
    return shared({degitFaceName(degitStyle), 0, true}, degitStyle, kCellUnits, true);
}

std::shared_ptr<const DigitFace> DigitFace::sharedPointSize(DegitStyle degitStyle, int pointSize, bool bold)
{
    return shared({degitFaceName(degitStyle), pointSize, bold}, degitStyle, pointSizeCell(pointSize), bold);
}

void drawPositions(QPainter &p, const DigitFace &face, const QString &text, qreal x0, qreal step, qreal top)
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
