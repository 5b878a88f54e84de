/*
 * Hands out the decoded panel picture again while its file's path, modification time and size are
 * unchanged, and decodes it anew otherwise.
 */
#include "userpanelcache.h"

#include "boardsurface/backlight.h"

#include <QFileInfo>

namespace panel {

int UserPanelCache::load(const QString &path, QImage &picture)
{
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    if (!m_picture.isNull() && absolute == m_path && modified == m_modified && size == m_size) {
        picture = m_picture;
        return 0;
    }
    const int code = board::loadPanelPicture(path, picture);
    // A failed load keeps the previous entry, which still answers only for its own file.
    if (code == 0) {
        m_path = absolute;
        m_modified = modified;
        m_size = size;
        m_picture = picture;
    }
    return code;
}

} // namespace panel
