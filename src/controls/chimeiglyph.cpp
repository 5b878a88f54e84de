#include "chimeiglyph.h"

#include "host/fonts.h"

#include <QPainter>
#include <QRawFont>
#include <QtEndian>

namespace controls {
namespace {

// The ideographic em box's ascent: Japanese faces place their glyphs in the
// em square, whose top lies typoAscender above the baseline. The ascent of
// the line metrics may be taller and would push the glyph down off the
// 18-pixel surface.
int emBoxAscent(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return qRound(font.pixelSize() * 0.88);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 72 && raw.unitsPerEm() > 0) {
        const qint16 typoAscender = qFromBigEndian<qint16>(os2.constData() + 68);
        if (typoAscender > 0)
            return qRound(font.pixelSize() * typoAscender / raw.unitsPerEm());
    }
    return qRound(raw.ascent());
}

} // namespace

QString glyphFaceName(GlyphFace face)
{
    return face == GlyphFace::Mincho ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
}

GlyphSurface::GlyphSurface() : m_image(Size, Size, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    updateFont();
}

void GlyphSurface::clear()
{
    m_image.fill(Qt::white);
    m_printY = 0;
}

void GlyphSurface::setFace(GlyphFace face)
{
    if (face == m_face)
        return;
    m_face = face;
    updateFont();
}

void GlyphSurface::setPointSize(int points)
{
    if (points == m_points)
        return;
    m_points = points;
    updateFont();
}

void GlyphSurface::setBold(bool bold)
{
    if (bold == m_bold)
        return;
    m_bold = bold;
    updateFont();
}

void GlyphSurface::updateFont()
{
    QFont f = host::faceFont(glyphFaceName(m_face));
    // Points on the 96 dpi screen the board was drawn for: 14 → 19 pixels.
    f.setPixelSize(qRound(m_points * 4 / 3.0));
    f.setBold(m_bold);
    // Only pure black pixels become dots: no grey edges, no glyphs borrowed
    // from other faces.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    m_font = f;
    m_baseline = emBoxAscent(f);
}

void GlyphSurface::print(const QString &text)
{
    // Half of a cut double-byte character has no glyph; it stays blank.
    QString shown = text;
    shown.remove(QChar(0xFFFD));
    if (shown.isEmpty())
        return;
    QPainter p(&m_image);
    p.setFont(m_font);
    p.setPen(Qt::black);
    p.drawText(QPoint(0, m_printY + m_baseline), shown);
}

GlyphDots GlyphSurface::dots() const
{
    GlyphDots out{};
    const QRgb black = qRgb(0, 0, 0);
    for (int j = 0; j < Size; ++j) {
        const QRgb *src = reinterpret_cast<const QRgb *>(m_image.constScanLine(j));
        for (int i = 0; i < Size; ++i)
            if (src[i] == black)
                out[size_t(j)] |= 1u << i;
    }
    return out;
}

void GlyphSurface::sample(QImage &strip, int x, int y, QRgb color) const
{
    paintDots(dots(), strip, x, y, color);
}

void paintDots(const GlyphDots &dots, QImage &image, int x, int y, QRgb color, int rightEdge)
{
    const int w = rightEdge < 0 ? image.width() : qMin(image.width(), rightEdge);
    const int h = image.height();
    for (int j = 0; j < GlyphSurface::Size; ++j) {
        const quint32 row = dots[size_t(j)];
        const int top = y + GlyphSurface::DotPitch * j;
        if (row == 0 || top + 1 < 0 || top >= h)
            continue;
        for (int i = 0; i < GlyphSurface::Size; ++i) {
            if (!(row & (1u << i)))
                continue;
            const int left = x + GlyphSurface::DotPitch * i;
            for (int yy = qMax(top, 0); yy <= qMin(top + 1, h - 1); ++yy) {
                QRgb *dst = reinterpret_cast<QRgb *>(image.scanLine(yy));
                for (int xx = qMax(left, 0); xx <= qMin(left + 1, w - 1); ++xx)
                    dst[xx] = color;
            }
        }
    }
}

} // namespace controls
