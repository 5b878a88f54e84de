#include "backlight.h"

#include "host/picturereader.h"

#include <QFileInfo>
#include <QPainter>
#include <QResource>
#include <QtEndian>
#include <QtMath>

#include <cstdint>

namespace board {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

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

int loadPanelPicture(const QString &path, QImage &picture)
{
    using Error = host::PictureRead::Error;
    const host::PictureRead read = host::readPicture(path);
    switch (read.error) {
    case Error::None:
        picture = read.image;
        return 0;
    case Error::Missing:
        return 53;
    // What cannot be read is not the picture's fault.
    case Error::NotRegular:
    case Error::CannotOpen:
    case Error::DeviceError:
        return 75;
    case Error::TooLarge:
    case Error::Damaged:
    case Error::TooSlow:
    case Error::Unreadable:
        break;
    }
    return 481;
}

QString backlightErrorText(int code)
{
    QString text = QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code);
    switch (code) {
    case 7:
    case 28:
    case 51:
        text += QStringLiteral("　内部的なエラーです。ホロミネへ報告してください。エラー場所：frmCtl.Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        text += QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        text += QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        text += QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return text;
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
