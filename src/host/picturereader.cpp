#include "picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

using Error = PictureRead::Error;

PictureRead refused(Error error, const QString &reason)
{
    PictureRead r;
    r.error = error;
    r.reason = reason;
    return r;
}

PictureRead tooLarge(QSize size, int maxSide)
{
    return refused(
        Error::TooLarge,
        QStringLiteral("%1 × %2 pixels, larger than %3 × %3").arg(size.width()).arg(size.height()).arg(maxSide));
}

QString notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder, not a picture file");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO, not a picture file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device, not a picture file");
    return QStringLiteral("not a regular file");
}

// A limit on the processor time the decoding thread spends, not on the
// clock: a picture that decodes in time on an idle machine must not be
// refused on a busy one, where the same work takes longer to come round.
class ProcessorDeadline
{
public:
    explicit ProcessorDeadline(int ms) : m_end(now() + qint64(ms) * 1000000) { }
    bool hasExpired() const { return now() >= m_end; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_end;
};

// The bytes of the picture handed to the decoder; a read after the deadline
// fails, so that a decoder still at work by then stops at its next read.
class DeadlineBuffer : public QBuffer
{
public:
    DeadlineBuffer(const QByteArray &bytes, ProcessorDeadline deadline) : m_deadline(deadline) { setData(bytes); }
    bool expired() const { return m_expired; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_deadline.hasExpired()) {
            m_expired = true;
            return -1;
        }
        return QBuffer::readData(data, maxSize);
    }

private:
    ProcessorDeadline m_deadline;
    bool m_expired = false;
};

struct PngCheck
{
    QByteArray bytes;
    Error error = Error::None;
    QString reason;
};

bool droppedChunk(const QByteArray &type)
{
    // Text and the compressed colour profile: nothing drawn depends on them.
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "iCCP";
}

// libpng allocates a chunk's length before it reads the chunk, whatever the
// file holds; every length is held against the bytes that are there first.
PngCheck checkPngChunks(const QByteArray &bytes, int maxSide)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    PngCheck c;
    if (!bytes.startsWith(signature)) {
        c.bytes = bytes;
        return c;
    }
    auto damaged = [&](const QString &reason) {
        c.bytes.clear();
        c.error = Error::Damaged;
        c.reason = reason;
        return c;
    };
    QByteArray out = signature;
    qsizetype at = signature.size();
    bool first = true;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12)
            return damaged(QStringLiteral("the PNG ends inside a chunk's header at byte %1").arg(at));
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
        const quint32 length = qFromBigEndian<quint32>(p);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > quint32(bytes.size() - at - 12))
            return damaged(QStringLiteral("the PNG chunk \"%1\" at byte %2 claims %3 bytes, more than the file holds")
                               .arg(QString::fromLatin1(type.toPercentEncoding()))
                               .arg(at)
                               .arg(length));
        if (first) {
            if (type != "IHDR" || length != 13)
                return damaged(QStringLiteral("the PNG does not begin with its header chunk"));
            const quint32 w = qFromBigEndian<quint32>(p + 8), h = qFromBigEndian<quint32>(p + 12);
            if (w > quint32(maxSide) || h > quint32(maxSide)) {
                c.error = Error::TooLarge;
                c.reason = QStringLiteral("%1 × %2 pixels, larger than %3 × %3").arg(w).arg(h).arg(maxSide);
                return c;
            }
            first = false;
        }
        const qsizetype chunkSize = 12 + qsizetype(length);
        if (!droppedChunk(type))
            out.append(bytes.constData() + at, chunkSize);
        at += chunkSize;
        if (type == "IEND")
            break;
    }
    c.bytes = out;
    return c;
}

int bitsPerPixel(QImage::Format format)
{
    return format == QImage::Format_Invalid ? 32 : qMax(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
}

} // namespace

PictureRead readPictureBytes(const QByteArray &raw, const PictureLimits &limits)
{
    const ProcessorDeadline deadline(limits.timeLimitMs);
    if (raw.size() > limits.maxBytes)
        return refused(Error::TooLarge, QStringLiteral("larger than %1 KiB").arg(limits.maxBytes / 1024));
    const PngCheck png = checkPngChunks(raw, limits.maxSide);
    if (png.error != Error::None)
        return refused(png.error, png.reason);

    DeadlineBuffer buffer(png.bytes, deadline);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, limits.format);
    reader.setAllocationLimit(limits.allocationMiB);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.width() > limits.maxSide || size.height() > limits.maxSide)
            return tooLarge(size, limits.maxSide);
        const qint64 bytes = (qint64(size.width()) * bitsPerPixel(reader.imageFormat()) + 7) / 8 * size.height();
        if (bytes > qint64(limits.allocationMiB) * 1024 * 1024)
            return refused(Error::TooLarge,
                           QStringLiteral("%1 × %2 pixels, more than %3 MiB decoded")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(limits.allocationMiB));
    }
    PictureRead r;
    r.image = reader.read();
    if (buffer.expired())
        return refused(Error::TooSlow, QStringLiteral("its decoding took longer than %1 ms").arg(limits.timeLimitMs));
    if (r.image.isNull())
        return refused(Error::Unreadable, reader.errorString());
    // Not every decoder knows the size before it decodes (a GIF's screen).
    if (r.image.width() > limits.maxSide || r.image.height() > limits.maxSide)
        return tooLarge(r.image.size(), limits.maxSide);
    return r;
}

PictureRead readPicture(const QString &path, const PictureLimits &limits)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0) {
        const int e = path.isEmpty() ? ENOENT : errno;
        return e == ENOENT || e == ENOTDIR ? refused(Error::Missing, QStringLiteral("no such file"))
                                           : refused(Error::CannotOpen, QString::fromLocal8Bit(strerror(e)));
    }
    // Nothing but a regular file is opened: a FIFO would hold the window
    // until a writer comes, a device like /dev/zero never ends.
    if (!S_ISREG(st.st_mode))
        return refused(Error::NotRegular, notRegularReason(st.st_mode));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(Error::CannotOpen, QString::fromLocal8Bit(strerror(errno)));
    // The path may have changed between the two looks: the open file decides.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(Error::NotRegular, notRegularReason(st.st_mode));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(Error::CannotOpen, file.errorString());
    }
    if (st.st_size > limits.maxBytes)
        return refused(Error::TooLarge, QStringLiteral("larger than %1 KiB").arg(limits.maxBytes / 1024));
    // Never more than one byte past what the size said (a file that grows
    // meanwhile), nor past the limit.
    const QByteArray bytes = file.read(qMin(qint64(st.st_size), limits.maxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(Error::DeviceError, file.errorString());
    return readPictureBytes(bytes, limits);
}

} // namespace host
