#include "kdegit.h"

#include "controls/degitface.h"
#include "controls/kdegitem.h"

#include <QPainter>

#include <cmath>

namespace controls {

namespace {

constexpr int kTwipsPerPixel = 15;

} // namespace

OsVersion currentOsVersion()
{
    // Not one of the old Windows families: the platform of the NT line, and
    // a major version past 4.
    return {2, 10};
}

void degitOsRule(const OsVersion &os, int &charExtra, bool &boldFont)
{
    if (os.platformId == 1 || os.majorVersion == 4) {
        charExtra = 1;
        boldFont = false;
    } else {
        charExtra = 0;
        boldFont = true;
    }
}

K_Degit::SizeClass K_Degit::sizeClass(int degitSize)
{
    switch (degitSize) {
    case 1:
        return {255, 390, 24};
    case 2:
        return {285, 435, 27};
    case 3:
        return {165, 225, 14};
    default:
        return {195, 300, 18};
    }
}

K_Degit::K_Degit(QWidget *parent) : DegitControl(parent)
{
    degitOsRule(currentOsVersion(), m_charExtra, m_boldFont);
    sizeChanged();
    DrawDegit();
}

void K_Degit::sizeChanged()
{
    const SizeClass s = sizeClass(DegitSize());
    const QSize onBoard(Keta() * s.digitTwips / kTwipsPerPixel, s.heightTwips / kTwipsPerPixel);
    setFixedSize(drawScale() == 1
                     ? onBoard
                     : QSize(qRound(onBoard.width() * drawScale()), qRound(onBoard.height() * drawScale())));
}

void K_Degit::updateOwnFont()
{
    const int pointSize = sizeClass(DegitSize()).pointSize;
    if (m_fontStyle == DegitStyle() && m_fontPointSize == pointSize)
        return;
    m_fontStyle = DegitStyle();
    m_fontPointSize = pointSize;
    // The face's font, with its size given in points.
    QFont own = DigitFace::fontFor(*m_fontStyle, pointSize * 96.0 / 72.0, m_boldFont);
    own.setPointSize(pointSize);
    setFont(own);
}

void K_Degit::render(QImage &image, const Picture &pic) const
{
    const SizeClass s = sizeClass(pic.degitSize);
    if (!m_face || m_faceStyle != pic.degitStyle || m_facePointSize != s.pointSize) {
        m_face = DigitFace::sharedPointSize(pic.degitStyle, s.pointSize, m_boldFont);
        m_faceStyle = pic.degitStyle;
        m_facePointSize = s.pointSize;
    }
    const DigitFace &face = *m_face;
    const int keta = pic.keta;
    const QString text = degitDisplayText(pic.value, pic.rules, keta);

    // Each position is one digit width of the size class plus the extra
    // spacing; the "8"s start at the left edge, the value is right-aligned
    // by its own width, and both stand one pixel high.
    const qreal step = qreal(s.digitTwips) / kTwipsPerPixel + m_charExtra;
    const qreal w = std::lround(text.size() * step);
    QPainter p;
    beginAtScale(p, image, pic);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(face.font);
    p.setPen(pic.baseForeColor);
    drawPositions(p, face, QString(keta, QLatin1Char('8')), 0, step, -1);
    p.setPen(pic.degitForeColor);
    drawPositions(p, face, text, pic.size.width() - w, step, -1);
}

host::DigitPreviewFactory K_Degit::settingsPreview() const
{
    return digitPreviewFactory();
}

} // namespace controls
