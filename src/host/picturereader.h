#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The one way the program reads a picture from outside: the user's panel
// pictures, a ticket plug-in's pictures. Memory and time are bounded before
// anything is decoded, so that a file of a few bytes cannot make the decoder
// allocate gigabytes or hold the window for seconds.
namespace host {

struct PictureLimits
{
    qint64 maxBytes = 64 * 1024 * 1024; // the file itself
    int maxSide = 8192; // pixels, either way
    int allocationMiB = 128; // what the decoder may allocate for the image
    int timeLimitMs = 1500; // processor time; a decode that has used it up is given up
    QByteArray format; // empty: judged by the content
};

struct PictureRead
{
    enum class Error {
        None,
        Missing, // nothing at the path (a dangling link too)
        NotRegular, // a folder, a FIFO, a device, a socket
        CannotOpen, // there, but the user may not read it
        DeviceError, // reading failed part-way
        TooLarge, // file, sides or decoded size beyond the limits
        Damaged, // the file's own structure is broken (a chunk past its end)
        TooSlow, // the decode ran past the time limit
        Unreadable, // the decoder refused it
    };
    QImage image;
    Error error = Error::None;
    QString reason; // what went wrong, in a sentence, for reasons and logs

    bool ok() const { return error == Error::None; }
};

PictureRead readPicture(const QString &path, const PictureLimits &limits = {});
// The same for bytes already read (tests, fuzzing).
PictureRead readPictureBytes(const QByteArray &bytes, const PictureLimits &limits = {});

} // namespace host
