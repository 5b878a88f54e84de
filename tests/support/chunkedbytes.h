#pragma once

#include "gtfs/feedsource.h"

#include <QByteArray>

#include <cstring>

// Bytes handed out at most `step` at a read, so that records cross the CSV
// reader's chunks at every place.
class ChunkedBytes : public gtfs::ByteSource
{
public:
    ChunkedBytes(QByteArray data, qint64 step) : m_data(std::move(data)), m_step(step) { }
    qint64 read(char *out, qint64 max) override
    {
        const qint64 n = qMin(qMin(max, m_step), qint64(m_data.size()) - m_pos);
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    QString errorString() const override { return {}; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_pos = 0;
};
