#include "degitface.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include <cmath>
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

// Glyphs taller than this many device pixels the painter draws from their
// outlines at every call; the board drawn large keeps them drawn instead.
constexpr qreal LargestPaintedGlyph = 64;
// Quarter pixels: where a glyph is placed between device pixels.
constexpr int SubPixels = 4;
constexpr qint64 DrawnBytesKept = 48 << 20;

// One glyph drawn from its outline at one size, colour and quarter-pixel
// placement, with the offset of its top-left from the pixel it stands on.
struct DrawnGlyph
{
    QImage image;
    QPoint offset;
};

struct DrawnKey
{
    QString font;
    quint32 glyph;
    QRgb color;
    qint64 sx, sy; // in 1/4096
    int fx, fy;
    bool operator==(const DrawnKey &) const = default;
    friend size_t qHash(const DrawnKey &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.font, k.glyph, k.color, k.sx, k.sy, k.fx, k.fy);
    }
};

const DrawnGlyph &drawnGlyph(const QRawFont &raw, const QString &fontKey, quint32 glyph, const QColor &color, qreal sx,
                             qreal sy, int fx, int fy)
{
    static QHash<DrawnKey, DrawnGlyph> drawn;
    static qint64 bytes = 0;
    // Glyphs of sizes no longer drawn go with the rest now and then: a
    // board at scale 8 keeps some hundred glyphs of about 140 KB.
    if (bytes > DrawnBytesKept) {
        drawn.clear();
        bytes = 0;
    }
    const DrawnKey key{fontKey, glyph, color.rgba(), qRound64(sx * 4096), qRound64(sy * 4096), fx, fy};
    auto it = drawn.find(key);
    if (it != drawn.end())
        return *it;
    QPainterPath path = QTransform::fromScale(sx, sy).map(raw.pathForGlyph(glyph));
    path.translate(qreal(fx) / SubPixels, qreal(fy) / SubPixels);
    const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    DrawnGlyph g{QImage(box.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied), box.topLeft()};
    g.image.fill(Qt::transparent);
    QPainter p(&g.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-box.topLeft());
    p.fillPath(path, color);
    p.end();
    bytes += g.image.sizeInBytes();
    return *drawn.insert(key, g);
}

// The run's glyphs, each drawn once at this size and then copied.
void drawLargeGlyphs(QPainter &p, const DigitFace &face, const QVarLengthArray<quint32, 16> &glyphs,
                     const QVarLengthArray<QPointF, 16> &positions)
{
    const QTransform t = p.worldTransform();
    const QString fontKey = face.font.key();
    p.save();
    p.resetTransform();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF at = t.map(positions[i]);
        const qreal left = std::floor(at.x()), top = std::floor(at.y());
        const int fx = int((at.x() - left) * SubPixels), fy = int((at.y() - top) * SubPixels);
        const DrawnGlyph &g = drawnGlyph(face.raw, fontKey, glyphs[i], p.pen().color(), t.m11(), t.m22(), fx, fy);
        p.drawImage(QPoint(int(left), int(top)) + g.offset, g.image);
    }
    p.restore();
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
    const QTransform t = p.worldTransform();
    if (t.type() <= QTransform::TxScale && p.device()->devicePixelRatio() == 1
        && face.font.pixelSize() * qMax(t.m11(), t.m22()) > LargestPaintedGlyph) {
        drawLargeGlyphs(p, face, glyphs, positions);
        return;
    }
    QGlyphRun run;
    run.setRawFont(face.raw);
    run.setRawData(glyphs.constData(), positions.constData(), int(glyphs.size()));
    p.drawGlyphRun(QPointF(0, 0), run);
}

} // namespace controls
