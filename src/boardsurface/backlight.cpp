/*
 * Checks and reads a user's panel picture and turns failures into message text. The loader reduces
 * the reader's many errors to three codes, and the text routine adds a sentence chosen by code,
 * also for codes that the loader does not return.
 */
#include "backlight.h"

#include "host/picturereader.h"

#include <QFileInfo>

namespace board {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

// The picture is written on success alone, so a failed read leaves the caller's image as it was.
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
    // A code without a case here, such as 5, gets the heading and its number alone.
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

} // namespace board
