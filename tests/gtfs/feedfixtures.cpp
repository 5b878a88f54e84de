/*
 * Finds feeds in the test data folder and makes altered copies of them, so that a feed can be
 * copied, edited on disk and then packed into a ZIP. The copying, editing and packing steps report
 * failure by returning false.
 */
#include "feedfixtures.h"

#include <QDir>
#include <QFile>

#include <zip.h>

namespace feedfixtures {

QString feedPath(const QString &name)
{
    return QStringLiteral(GTFS_TEST_DATA "/") + name;
}

bool copyFeed(const QString &name, const QString &folder)
{
    const QDir from(feedPath(name));
    if (!QDir().mkpath(folder))
        return false;
    // QFile::copy does not overwrite, so a file of the same name already in the folder makes this
    // fail.
    for (const QString &f : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(f), QDir(folder).filePath(f)))
            return false;
    return true;
}

bool zipFolder(const QString &folder, const QString &zipPath, const QString &prefix)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    const QDir dir(folder);
    for (const QString &f : dir.entryList(QDir::Files)) {
        const QByteArray name = (prefix.isEmpty() ? f : prefix + u'/' + f).toUtf8();
        // libzip reads the file only at zip_close, so it must stay in place until then.
        zip_source_t *src = zip_source_file(z, QFile::encodeName(dir.filePath(f)).constData(), 0, -1);
        // The archive owns the source only once zip_file_add succeeds; before that it is freed
        // here.
        if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

bool editFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        return false;
    bytes.replace(at, from.size(), to);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace feedfixtures
