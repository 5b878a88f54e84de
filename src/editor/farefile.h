#pragma once

#include "cells.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A fare data file as the editor opens and saves it: every record, with the
// bytes that nothing reads kept, so that what the user did not change is
// written back byte for byte.
namespace editor {

struct FareDocument
{
    QList<EditorRow> rows;
    QByteArray tail; // the bytes after the last record
    QStringList notices; // what the reading found odd, for the status bar
};

// Reads every record the count names (more than the board's 301 too).
FareDocument readFareDocument(QByteArrayView bytes);
QByteArray writeFareDocument(const QList<EditorRow> &rows, QByteArrayView tail);

// A new route: two empty stops, the fewest a route can be set with.
FareDocument newFareDocument();

struct DocumentLoad
{
    FareDocument document;
    QString error; // empty when read
    bool missing = false; // no such file: the error says so
};
DocumentLoad loadFareDocument(const QString &path);

// Why the rows cannot be saved as a route, or nothing.
QString saveRefusal(const QList<EditorRow> &rows);

// Writes the file in one piece (aside, then renamed into place), so that a
// failed save leaves the file as it was. The error, or nothing.
QString saveFareDocument(const QString &path, const QList<EditorRow> &rows, QByteArrayView tail);

} // namespace editor
