#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

namespace panel {

// The user's panel picture of the backlight, decoded once while its file
// stays as it is: the start-up applies the backlight twice and every switch
// once more.
class UserPanelCache
{
public:
    // 0 with the file's picture in `picture`, or the backlight box's error code.
    int load(const QString &path, QImage &picture);

private:
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = 0;
    QImage m_picture;
};

} // namespace panel
