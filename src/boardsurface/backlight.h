#pragma once

#include <QImage>
#include <QString>

namespace board {

// True for a plain file the directory search finds; directories, hidden and
// missing files are not.
bool FileExists(const QString &path);

// Reads a user's panel picture. Returns 0, or the error code of the backlight
// box: 53 no such file, 75 the file cannot be read, 481 not a picture.
int loadPanelPicture(const QString &path, QImage &picture);

// "エラーです。" and the text that the code selects.
QString backlightErrorText(int code);

} // namespace board
