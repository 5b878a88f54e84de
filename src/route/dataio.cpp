#include "dataio.h"

#include "host/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <span>

namespace route {
namespace {

const QString MsgNoRoute = QStringLiteral("指定した系統のデータがありません...");
const QString MsgEmptyRoute = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString MsgSectionTooFar = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                                "  解決法：正しい区間を入力して下さい.");
// The description of a subscript that runs past the 301 rows of the table.
const QString MsgOutOfRange = QStringLiteral("インデックスが有効範囲にありません。");
// The description of a path that names something other than a file (a
// folder, a FIFO, a device): it is never opened, so nothing can hang on it.
const QString MsgNotAFile = QStringLiteral("パス/ファイル アクセス エラーです。");

constexpr int RecordFixedBytes = 2 + 2 + 2 * DataColumns; // length, SeiriNum, columns
constexpr qint64 MaxNameBytes = 0xFFFF;

// Reads little-endian fields; past the end every field reads as zero.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(bytes.size())
    { }

    bool atEnd() const { return m_pos >= m_size; }
    bool ranShort() const { return m_short; }
    QByteArrayView rest() const { return {m_data + m_pos, m_size - m_pos}; }

    quint16 u16()
    {
        if (m_size - m_pos < 2) {
            m_short = true;
            m_pos = m_size;
            return 0;
        }
        const quint16 v = qFromLittleEndian<quint16>(m_data + m_pos);
        m_pos += 2;
        return v;
    }

    // A run of n bytes, or nothing when fewer are left.
    QByteArrayView bytes(qsizetype n)
    {
        if (m_size - m_pos < n) {
            m_short = true;
            m_pos = m_size;
            return {};
        }
        QByteArrayView out(m_data + m_pos, n);
        m_pos += n;
        return out;
    }

    // Copies `count` 16-bit numbers; those past the end read as zero.
    void i16s(qint16 *dst, int count)
    {
        const qsizetype available = (m_size - m_pos) / 2;
        const int n = int(qMin<qsizetype>(count, available));
        qFromLittleEndian<qint16>(m_data + m_pos, n, dst);
        m_pos += 2 * qsizetype(n);
        if (n < count) {
            std::fill(dst + n, dst + count, qint16(0));
            m_short = true;
            m_pos = m_size;
        }
    }

private:
    const uchar *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_short = false;
};

void appendLe16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

} // namespace

QString routeFileStem(const QString &routeNo)
{
    // The numeric value of the leading digits, as a route number is read.
    qint64 value = 0;
    for (QChar c : routeNo.trimmed()) {
        if (!c.isDigit() || c.unicode() > 0x7F)
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 999999999)
            break;
    }
    return QString::number(value);
}

QString fareFilePath(const QString &folder, const QString &routeNo)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + routeFileStem(routeNo) + QStringLiteral(".hy3");
}

namespace {

void clearRecord(FareRecord &rec)
{
    rec.Chimei.clear();
    rec.SeiriNum = 0;
    rec.Cols.fill(0);
}

// Fills every field of `records` from the bytes that follow the count; what
// lies past the end of the bytes reads as an empty name and zeros. Returns
// false when the bytes ran short, a record cut or wholly missing; `present`
// counts the records whose bytes began in the file.
bool parseRecords(QByteArrayView bytes, std::span<FareRecord> records, int *present = nullptr,
                  QList<QByteArray> *nameBytes = nullptr, QByteArray *tail = nullptr)
{
    ByteReader in(bytes);
    int begun = 0;
    for (FareRecord &rec : records) {
        if (in.atEnd()) {
            clearRecord(rec);
            continue;
        }
        ++begun;
        const quint16 len = in.u16();
        const QByteArrayView name = in.bytes(len);
        host::fromCp932(name, rec.Chimei);
        if (nameBytes)
            nameBytes->append(name.toByteArray());
        rec.SeiriNum = qint16(in.u16());
        in.i16s(rec.Cols.data(), DataColumns);
    }
    if (present)
        *present = begun;
    if (tail)
        *tail = in.rest().toByteArray();
    return !in.ranShort() && begun == int(records.size());
}

} // namespace

FareFileContents parseFareFile(QByteArrayView bytes, int maxRecords)
{
    FareFileContents out;
    ByteReader in(bytes.first(qMin<qsizetype>(2, bytes.size())));
    out.count = qint16(in.u16());
    const int n = qMin<int>(qMax<int>(out.count, 0), maxRecords);
    out.records.resize(n);
    out.truncated =
        !parseRecords(bytes.size() > 2 ? bytes.sliced(2) : QByteArrayView(),
                      std::span<FareRecord>(out.records.data(), size_t(n)), &out.present, &out.nameBytes, &out.tail);
    out.nameBytes.resize(n);
    return out;
}

QByteArray encodeFareFile(const QList<FareRecord> &records)
{
    return encodeFareFile(records, {});
}

QByteArray encodeFareFile(const QList<FareRecord> &records, const QList<std::optional<QByteArray>> &keptNames,
                          QByteArrayView tail)
{
    QByteArray out;
    out.reserve(2 + records.size() * (RecordFixedBytes + 32) + tail.size());
    appendLe16(out, quint16(qint16(records.size())));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FareRecord &rec = records[i];
        const std::optional<QByteArray> kept = keptNames.value(i);
        const QByteArray name = (kept ? *kept : host::toCp932(rec.Chimei)).left(MaxNameBytes);
        appendLe16(out, quint16(name.size()));
        out.append(name);
        appendLe16(out, quint16(rec.SeiriNum));
        for (qint16 v : rec.Cols)
            appendLe16(out, quint16(v));
    }
    out.append(tail);
    return out;
}

bool DataIo::SetFareCell(int row, int column, const QVariant &value)
{
    if (row < 1 || row > FareTableRows || column < 1 || column > FieldCount)
        return false;
    FareRecord &rec = m_table[size_t(row - 1)];
    if (column == 1) {
        rec.Chimei = value.toString();
        return true;
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < -32768 || number > 32767)
        return false;
    if (column == 2)
        rec.SeiriNum = qint16(number);
    else
        rec.Cols[size_t(column - 3)] = qint16(number);
    return true;
}

void DataIo::ClearFareTable()
{
    for (FareRecord &rec : m_table)
        clearRecord(rec);
}

void DataIo::restoreRoute(const RouteState &state)
{
    m_table = state.table;
    RouteNo = state.RouteNo;
    SectionNo = state.SectionNo;
    RowCount = state.RowCount;
    CurrentRow = state.CurrentRow;
}

FareLoad DataIo::LoadFareFile(const QString &path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        return {false, MsgNoRoute};
    }
    if (!info.isFile()) {
        return {false, MsgNotAFile};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, file.errorString()};
    }
    return LoadFareFile(file);
}

FareLoad DataIo::LoadFareFile(QIODevice &device)
{
    // A file of fewer than two bytes holds no count: 0 records, as the
    // converter's dump reads it.
    const QByteArray countBytes = device.read(2);
    const qint16 n = countBytes.size() == 2 ? qFromLittleEndian<qint16>(countBytes.constData()) : 0;

    if (n == 0) {
        return {false, MsgEmptyRoute};
    }
    if (SectionNo > n - 1) {
        return {false, MsgSectionTooFar};
    }
    // The table holds 301 rows: refuse a longer route before touching the
    // table, so the route loaded before stays on the board.
    if (n > FareTableRows) {
        return {false, MsgOutOfRange};
    }

    // Nothing after the N-th record is read; a record is at most
    // 304 + 65535 bytes.
    const qint64 limit = qint64(n) * (RecordFixedBytes + MaxNameBytes);
    const qint64 wanted = device.isSequential() ? limit : qMin(limit, device.size() - device.pos());
    const QByteArray body = device.read(qMax<qint64>(wanted, 0));

    // From here the load cannot fail: the records go straight into the table
    // (every field of rows 1…N is written, rows missing from a short file as
    // empty names and zeros) and the rows after them are cleared.
    parseRecords(body, std::span<FareRecord>(m_table.data(), size_t(n)));
    for (size_t r = size_t(n); r < m_table.size(); ++r)
        clearRecord(m_table[r]);
    RowCount = n;
    CurrentRow = qint16(SectionNo - 1);
    return {true, {}};
}

} // namespace route
