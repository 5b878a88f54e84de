#pragma once

#include <QString>

// The feeds of tests/gtfs/data and broken copies of them.
namespace feedfixtures {

QString feedPath(const QString &name);
// Copies the feed's files into `folder`.
bool copyFeed(const QString &name, const QString &folder);
// Packs the files of `folder` into a ZIP, under `prefix` when not empty.
bool zipFolder(const QString &folder, const QString &zipPath, const QString &prefix = {});
// Replaces the first `from` in the file with `to`; false when it is not there.
bool editFile(const QString &path, const QByteArray &from, const QByteArray &to);

} // namespace feedfixtures
