// The one picture reader: what it refuses before decoding, and why.

#include "host/picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using host::PictureLimits;
using host::PictureRead;
using Error = PictureRead::Error;

// Lets the error code be used as a column type in the test tables.
Q_DECLARE_METATYPE(Error)

namespace {

// PNG stores its numbers with the high byte first, whatever the machine uses: 40 becomes 00 00 00
// 28.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The checksum PNG asks for on each chunk, worked out bit by bit: it starts with all bits set and
// is inverted at the end. With a correct checksum, a chunk built here cannot be refused for a bad
// one.
quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFF;
    for (char b : bytes) {
        // Without the cast, a byte of 0x80 or more could be extended with its sign and change the
        // upper 24 bits too.
        c ^= uchar(b);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// The length counts the data alone, while the checksum covers the type and the data.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);

// Builds a header chunk for any claimed size, with no picture behind it. The data is 13 bytes:
// width, height, bit depth, colour type, and three zeros for compression, filter and interlace.
// The defaults mean 8 bits per channel in RGB.
QByteArray header(quint32 w, quint32 h, char depth = 8, char colour = 2)
{
    const char rest[] = {depth, colour, 0, 0, 0};
    return chunk("IHDR", be32(w) + be32(h) + QByteArray(rest, 5));
}

QByteArray png(const QImage &img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// The smallest useful picture: its size of 8 by 4 and its red are what bytes() looks for after
// decoding.
QByteArray redPng()
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    return png(img);
}

} // namespace

class TstPictureReader : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
    void files_data();
    void files();
};

void TstPictureReader::bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<Error>("error");

    const QByteArray good = redPng();
    // The header chunk takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum, 25 in
    // all. What remains can be put behind another header.
    const QByteArray body = good.mid(Signature.size() + 25); // after the header chunk
    QTest::newRow("good") << good << 1500 << Error::None;
    // libpng would allocate the chunk's claimed length before reading it.
    QTest::newRow("text chunk claiming 1.6 GiB")
        << Signature + header(40, 20, 1, 0) + chunk("bKGD", "\x00\x01\x02") + be32(0x66666666) + "tEXtComment" << 1500
        << Error::Damaged;
    // The closing chunk is 12 bytes long, so cutting 20 also takes the last 8 bytes of the chunk
    // before it.
    QTest::newRow("chunk cut by the end") << good.chopped(20) << 1500 << Error::Damaged;
    QTest::newRow("header chunk not first") << Signature + chunk("tEXt", "a\0b") + body << 1500 << Error::Damaged;
    // 100000 by 10 is only a million pixels, so it is the length of a side that is refused here.
    // The chunks behind the header are still those of the small picture.
    QTest::newRow("sides past the limit") << Signature + header(100000, 10) + body << 1500 << Error::TooLarge;
    // Four channels of 16 bits make 8 bytes per pixel, so 8000 by 8000 needs 512,000,000 bytes
    // once decoded, although the file is tiny.
    QTest::newRow("decoded past the allocation limit")
        << Signature + header(8000, 8000, 16, 6) + body << 1500 << Error::TooLarge;
    // The same good bytes as in the first row; only the limit of 0 ms makes them fail.
    QTest::newRow("no time left") << good << 0 << Error::TooSlow;
    QTest::newRow("text") << QByteArray("not a picture\n") << 1500 << Error::Unreadable;
    QTest::newRow("empty") << QByteArray() << 1500 << Error::Unreadable;

    // Text chunks are left out before decoding; the picture is the same.
    const QByteArray compressed = qCompress(QByteArray(8 << 20, '\0'), 9).mid(4);
    // The chunk holds the keyword, its NUL, a zero for the compression method, and the zlib
    // stream. The length 9 is given because the text contains NULs. qCompress puts 4 bytes of its
    // own in front of the stream, which mid(4) removed.
    QTest::newRow("compressed text of 8 MiB")
        << good.left(Signature.size() + 25) + chunk("zTXt", QByteArray("Comment\0\0", 9) + compressed) + body << 1500
        << Error::None;
}

void TstPictureReader::bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, timeLimitMs);
    QFETCH(Error, error);

    // Only the time limit is set; the other limits keep their defaults.
    PictureLimits limits;
    limits.timeLimitMs = timeLimitMs;
    const PictureRead r = host::readPictureBytes(bytes, limits);
    QCOMPARE(r.error, error);
    // A reason is given exactly when the read fails, and an image exactly when it succeeds.
    QCOMPARE(r.reason.isEmpty(), r.ok());
    QCOMPARE(r.image.isNull(), !r.ok());
    if (r.ok()) {
        QCOMPARE(r.image.size(), QSize(8, 4));
        // A pixel away from the corner shows that the picture was decoded, and not merely created
        // at the right size.
        QCOMPARE(r.image.pixel(3, 2), qRgb(255, 0, 0));
    }
}

void TstPictureReader::files_data()
{
    // A word that tells files() what to put at the path p.png before reading it.
    QTest::addColumn<QString>("make");
    QTest::addColumn<Error>("error");

    QTest::newRow("file") << "file" << Error::None;
    QTest::newRow("missing") << "missing" << Error::Missing;
    // The link itself exists, but its target does not, and that counts as missing.
    QTest::newRow("dangling link") << "dangling" << Error::Missing;
    QTest::newRow("folder") << "folder" << Error::NotRegular;
    QTest::newRow("FIFO") << "fifo" << Error::NotRegular;
    QTest::newRow("link to /dev/zero") << "zero" << Error::NotRegular;
    QTest::newRow("larger than the limit") << "large" << Error::TooLarge;
    if (::geteuid() != 0) // root reads whatever the mode says
        QTest::newRow("unreadable") << "unreadable" << Error::CannotOpen;
}

void TstPictureReader::files()
{
    QFETCH(QString, make);
    QFETCH(Error, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    // The checks inside this lambda return only from the lambda, not from the test.
    auto write = [&](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    if (make == u"file" || make == u"unreadable")
        write(redPng());
    if (make == u"unreadable")
        QVERIFY(QFile::setPermissions(path, {}));
    // The 2048 added bytes alone exceed the limit of 1024, however small the picture's own data
    // is.
    if (make == u"large")
        write(redPng() + QByteArray(2048, '\0'));
    if (make == u"dangling")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    if (make == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("p.png")));
    // Opening a FIFO for reading normally waits until someone writes to it. Nobody does here, so a
    // reader that simply opened it would hang.
    if (make == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    if (make == u"zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

    PictureLimits limits;
    // Low enough to keep the "large" file small, yet the plain red picture must still fit, since
    // the "file" row expects success.
    limits.maxBytes = 1024;
    const PictureRead r = host::readPicture(path, limits);
    QCOMPARE(r.error, error);
    QCOMPARE(r.reason.isEmpty(), r.ok());
    // The three kinds share the error NotRegular, so the reason has to say which one was found.
    if (make == u"folder")
        QVERIFY(r.reason.contains(u"folder"));
    if (make == u"fifo")
        QVERIFY(r.reason.contains(u"FIFO"));
    if (make == u"zero")
        QVERIFY(r.reason.contains(u"device"));
}

// QImage works without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TstPictureReader)
#include "tst_picturereader.moc"
