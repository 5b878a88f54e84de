#include "kdegit.h"

#include "controls/degitface.h"
#include "controls/wincolor.h"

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
    case 1: return {255, 390, 24};
    case 2: return {285, 435, 27};
    case 3: return {165, 225, 14};
    default: return {195, 300, 18};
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
    setFixedSize(Keta() * s.digitTwips / kTwipsPerPixel, s.heightTwips / kTwipsPerPixel);
}

void K_Degit::DrawDegit()
{
    const SizeClass s = sizeClass(DegitSize());
    if (m_face.style != DegitStyle() || m_face.pointSize != s.pointSize
        || m_face.bold != m_boldFont) {
        m_face = DigitFace::forPointSize(DegitStyle(), s.pointSize, m_boldFont);
        QFont own = m_face.font;
        own.setPointSize(s.pointSize);
        setFont(own);
    }
    const DigitFace &face = m_face;
    const int keta = qMax<int>(0, Keta());
    const QString text = degitDisplayText(Value(), rules(), keta);

    QImage &image = clearedImage();
    // Each position is one digit width of the size class plus the extra
    // spacing; the "8"s start at the left edge, the value is right-aligned
    // by its own width, and both stand one pixel high.
    const qreal step = qreal(s.digitTwips) / kTwipsPerPixel + m_charExtra;
    const qreal w = std::lround(text.size() * step);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(face.font);
    p.setPen(fromWinColor(BaseForeColor()));
    drawPositions(p, face, QString(keta, QLatin1Char('8')), 0, step, -1);
    p.setPen(fromWinColor(DegitForeColor()));
    drawPositions(p, face, text, width() - w, step, -1);
    p.end();
    showImage();
}

} // namespace controls
