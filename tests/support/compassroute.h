#pragma once

// Route 12 of five stops told apart, for driving the board from outside.

#include "route/dataio.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

// 東 西 南 北 中; fare 100 r + i for ticket i at stop r.
inline QList<route::FareRecord> compassRoute()
{
    const QStringList names = {QStringLiteral("東"), QStringLiteral("西"), QStringLiteral("南"), QStringLiteral("北"),
                               QStringLiteral("中")};
    QList<route::FareRecord> recs;
    for (int r = 1; r <= names.size(); ++r) {
        route::FareRecord rec;
        rec.Chimei = names[r - 1];
        rec.SeiriNum = qint16(r);
        for (int i = 1; i <= 24; ++i)
            rec.Cols[size_t(i - 1)] = qint16(100 * r + i);
        recs.append(rec);
    }
    return recs;
}

inline bool writeCompassRoute(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("12.hy3")));
    return file.open(QIODevice::WriteOnly) && file.write(route::encodeFareFile(compassRoute())) > 0;
}
