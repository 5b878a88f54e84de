/*
 * Gives the loader one way to read a feed's files, whether they lie in a folder or in a ZIP
 * archive. FeedSource::open looks at the path and picks FolderSource or ZipSource, and each hands
 * out one ByteSource per file, over QFile or libzip. Failures come back as text, through the error
 * argument or errorString(). A stream from an archive reads through it, so it should be destroyed
 * before the source that made it.
 */
#include "gtfs/feedsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace gtfs {
namespace {

// QFile already returns 0 at the end and -1 on an error, as ByteSource asks, so the calls pass
// straight through.
class FileBytes : public ByteSource
{
public:
    explicit FileBytes(const QString &path) : m_file(path) { }
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    qint64 read(char *data, qint64 max) override { return m_file.read(data, max); }
    QString errorString() const override { return m_file.errorString(); }

private:
    QFile m_file;
};

class FolderSource : public FeedSource
{
public:
    explicit FolderSource(const QString &path) : m_dir(path) { }

    // isFile() rules out a folder that bears the name of a feed file.
    bool has(const QString &name) const override { return QFileInfo(m_dir.filePath(name)).isFile(); }
    qint64 size(const QString &name) const override
    {
        const QFileInfo info(m_dir.filePath(name));
        return info.isFile() ? info.size() : 0;
    }
    std::unique_ptr<ByteSource> openFile(const QString &name, QString &error) override
    {
        auto file = std::make_unique<FileBytes>(m_dir.filePath(name));
        if (!has(name) || !file->open()) {
            error = QStringLiteral("%1: %2").arg(name, file->errorString());
            return nullptr;
        }
        return file;
    }

private:
    QDir m_dir;
};

// Owns the libzip file handle and closes it; the archive itself belongs to ZipSource.
class ZipBytes : public ByteSource
{
public:
    explicit ZipBytes(zip_file_t *file) : m_file(file) { }
    ~ZipBytes() override { zip_fclose(m_file); }
    qint64 read(char *data, qint64 max) override
    {
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(max));
        if (n < 0)
            m_error = QString::fromUtf8(zip_file_strerror(m_file));
        return n;
    }
    QString errorString() const override { return m_error; }

private:
    zip_file_t *m_file;
    QString m_error;
};

class ZipSource : public FeedSource
{
public:
    explicit ZipSource(zip_t *archive) : m_zip(archive) { }
    // Closes the archive without writing anything back, which suits one opened read-only.
    ~ZipSource() override { zip_discard(m_zip); }

    bool has(const QString &name) const override { return index(name) >= 0; }
    qint64 size(const QString &name) const override
    {
        zip_stat_t st;
        const zip_int64_t i = index(name);
        // libzip marks in st.valid the fields it could fill, so the size is used only when its bit
        // is set.
        if (i < 0 || zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(st.size);
    }
    std::unique_ptr<ByteSource> openFile(const QString &name, QString &error) override
    {
        const zip_int64_t i = index(name);
        // A failed name lookup also leaves its error in the archive, so zip_strerror serves both
        // cases.
        zip_file_t *file = i < 0 ? nullptr : zip_fopen_index(m_zip, zip_uint64_t(i), 0);
        if (!file) {
            error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip)));
            return nullptr;
        }
        return std::make_unique<ZipBytes>(file);
    }

private:
    // The file at the top of the archive, or in a folder of it (feeds are
    // often packed with their folder).
    zip_int64_t index(const QString &name) const
    {
        const QByteArray n = name.toUtf8();
        // A file at the top wins. ZIP_FL_NODIR compares names without their folder, so
        // "feed/stops.txt" is found for "stops.txt".
        const zip_int64_t top = zip_name_locate(m_zip, n.constData(), 0);
        return top >= 0 ? top : zip_name_locate(m_zip, n.constData(), ZIP_FL_NODIR);
    }

    zip_t *m_zip;
};

} // namespace

std::unique_ptr<FeedSource> FeedSource::open(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        error = QStringLiteral("%1: no such file or folder").arg(path);
        return nullptr;
    }
    if (info.isDir())
        return std::make_unique<FolderSource>(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // These two codes mean that the file is no usable archive; other failures get libzip's own
        // text.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
            error = QStringLiteral("%1: not a feed: neither a ZIP file nor a folder").arg(path);
        } else {
            // The text may be held inside ze, so it is copied into the QString before
            // zip_error_fini frees it.
            zip_error_t ze;
            zip_error_init_with_code(&ze, code);
            error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(zip_error_strerror(&ze)));
            zip_error_fini(&ze);
        }
        return nullptr;
    }
    return std::make_unique<ZipSource>(archive);
}

} // namespace gtfs
