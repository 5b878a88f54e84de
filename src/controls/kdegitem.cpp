#include "kdegitem.h"

#include "controls/degitface.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace controls {

K_DegitEm::K_DegitEm(QWidget *parent) : DegitControl(parent)
{
    // A new cell shows only its background until its first write or resize.
    drawBackgroundOnly();
}

void K_DegitEm::updateOwnFont()
{
    if (m_fontStyle == DegitStyle())
        return;
    m_fontStyle = DegitStyle();
    QFont own = font();
    own.setFamily(degitFaceName(*m_fontStyle));
    setFont(own);
}

void K_DegitEm::render(QImage &image, const Picture &pic) const
{
    const int keta = pic.keta;
    const int width = pic.size.width();
    const int height = pic.size.height();
    if (keta <= 0 || width <= 1 || height <= 0)
        return;
    if (!m_face || m_faceStyle != pic.degitStyle) {
        m_face = DigitFace::sharedCell(pic.degitStyle);
        m_faceStyle = pic.degitStyle;
    }
    const DigitFace &face = *m_face;
    const QString text = emDisplayText(pic.value, pic.rules, keta);

    // The two runs are laid out in a text cell of height 24 and stretched so
    // that the Keta positions span W - 1 pixels and the cell 1.14 H: the
    // empty foot of the cell falls below the control.
    const qreal cellWidth = keta * face.advance;
    const qreal right = width - 1;
    const qreal bottom = std::lround(height * 1.14);
    QPainter p;
    beginAtScale(p, image, pic);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(right / cellWidth, bottom / face.cellHeight);
    p.setFont(face.font);
    p.setPen(pic.baseForeColor);
    drawPositions(p, face, QString(keta, QLatin1Char('8')), 0, face.advance, 0);
    p.setPen(pic.degitForeColor);
    drawPositions(p, face, text, 0, face.advance, 0);
}

void K_DegitEm::resizeEvent(QResizeEvent *event)
{
    DegitControl::resizeEvent(event);
    DrawDegit();
}

host::DigitPreviewFactory K_DegitEm::settingsPreview() const
{
    return digitPreviewFactory();
}

host::DigitPreviewFactory digitPreviewFactory()
{
    return [](QWidget *parent, qint16 keta, const QString &sample) {
        auto *cell = new K_DegitEm(parent);
        cell->setUserSet(false);
        cell->setKeta(keta);
        // Each position as wide and tall as on the board (51 x 27 for three).
        cell->setFixedSize(17 * qBound<int>(1, keta, 15), 27);
        const controls::Value value = sample.isEmpty() ? controls::Value(QString()) : controls::Value(sample);
        host::DigitPreview preview;
        preview.widget = cell;
        preview.show = [cell, value](qint16 zeroMode, qint16 shift, qint16 fillZero) {
            cell->setZeroMode(controls::ZeroMode(zeroMode));
            cell->setFillZero(fillZero);
            cell->setShift(shift);
            cell->setValue(value);
        };
        return preview;
    };
}

} // namespace controls
