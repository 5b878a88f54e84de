#pragma once

#include <QString>

#include <memory>

namespace gtfs {

// The bytes of one file of a feed, read front to back.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `max` bytes; 0 at the end, -1 on a read error (see errorString).
    virtual qint64 read(char *data, qint64 max) = 0;
    virtual QString errorString() const = 0;
};

// A feed as published: a ZIP of the text files (at its top or in one folder
// inside it) or a folder holding them.
class FeedSource
{
public:
    virtual ~FeedSource() = default;

    // A .zip file or a folder; nullptr with the reason for anything else.
    static std::unique_ptr<FeedSource> open(const QString &path, QString &error);

    virtual bool has(const QString &name) const = 0;
    // The unpacked size of the file, 0 when it is not there.
    virtual qint64 size(const QString &name) const = 0;
    // nullptr with the reason when the file cannot be opened.
    virtual std::unique_ptr<ByteSource> openFile(const QString &name, QString &error) = 0;
};

} // namespace gtfs
