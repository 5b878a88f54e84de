#include "panelpicture.h"

#include <QPainter>
#include <QResource>
#include <QtEndian>
#include <QtMath>

#include <cstdint>

namespace board {

QImage builtinPanelPicture()
{
    const QResource raw(QStringLiteral(":/board/panel.rgb32"));
    const uchar *data = raw.data();
    const qint64 size = raw.size();
    if (!data || raw.compressionAlgorithm() != QResource::NoCompression || size < 8)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data);
    const quint32 height = qFromLittleEndian<quint32>(data + 4);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || size != 8 + qint64(width) * height * 4)
        return {};
    const uchar *pixels = data + 8;
    const QImage view(pixels, int(width), int(height), int(width) * 4, QImage::Format_RGB32);
    // The program's data lives as long as the program; the picture is only
    // read, so it can stay there unless the rows are not word-aligned.
    return reinterpret_cast<std::uintptr_t>(pixels) % 4 == 0 ? view : view.copy();
}

QImage panelOnBoard(const QImage &picture, int width, int height, const QColor &margin)
{
    // A picture that fills the board exactly and has no transparency is
    // already its own face: share it rather than paint a copy.
    if (picture.deviceIndependentSize() == QSizeF(width, height) && picture.format() == QImage::Format_RGB32)
        return picture;
    // A picture drawn for a scaled screen keeps its pixel ratio on the face.
    const qreal ratio = picture.devicePixelRatio();
    QImage face(qCeil(width * ratio), qCeil(height * ratio), QImage::Format_RGB32);
    face.setDevicePixelRatio(ratio);
    face.fill(margin);
    QPainter p(&face);
    p.drawImage(0, 0, picture);
    return face;
}

} // namespace board
