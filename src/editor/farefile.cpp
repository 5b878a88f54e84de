/*
 * Turns the bytes of a fare data file into editor rows and back, and handles the disk side of
 * opening and saving. Loading checks the path, reads the bytes and parses them into rows, trailing
 * bytes and notices; saving encodes the rows and the trailing bytes again and puts the result in
 * place in one step. Failures come back as text, and an empty text means success. saveFareDocument
 * does not ask saveRefusal, so a caller that wants those limits kept has to ask it first.
 */
#include "farefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace editor {
namespace {

// Far beyond any route: 301 stops with long names take a few hundred kilobytes.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

} // namespace

FareDocument readFareDocument(QByteArrayView bytes)
{
    const route::FareFileContents contents = route::parseFareFile(bytes, 0x7FFF);
    FareDocument doc;
    doc.rows.reserve(contents.records.size());
    for (qsizetype i = 0; i < contents.records.size(); ++i) {
        EditorRow row{contents.records[i], {}};
        // The bytes are what the name was read from, also in a record cut
        // short (whose missing numbers are written anew as zeros): a name of
        // bytes outside the code page would not survive being encoded again.
        if (i < contents.present)
            row.nameBytes = contents.nameBytes[i];
        doc.rows << row;
    }
    doc.tail = contents.tail;
    if (contents.count < 0)
        doc.notices << QStringLiteral("データの数が%1になっています。停留所なしとして読みました。").arg(contents.count);
    if (contents.truncated)
        doc.notices << QStringLiteral(
            "ファイルが途中で終わっています。足りない部分は空の停留所名と0として読みました。");
    // Too many stops is only a notice here: the rows still load, so that they can be deleted in
    // the editor. saveRefusal is what turns them down.
    if (doc.rows.size() > route::FareTableRows)
        doc.notices << QStringLiteral("停留所が%1あります。運賃表示器が扱えるのは%2までです。")
                           .arg(doc.rows.size())
                           .arg(route::FareTableRows);
    return doc;
}

QByteArray writeFareDocument(const QList<EditorRow> &rows, QByteArrayView tail)
{
    // The encoder takes two parallel lists, so entry i of both must come from the same row.
    QList<route::FareRecord> records;
    QList<std::optional<QByteArray>> names;
    records.reserve(rows.size());
    names.reserve(rows.size());
    for (const EditorRow &row : rows) {
        records << row.record;
        names << row.nameBytes;
    }
    return route::encodeFareFile(records, names, tail);
}

FareDocument newFareDocument()
{
    return {{EditorRow{}, EditorRow{}}, {}, {}};
}

DocumentLoad loadFareDocument(const QString &path)
{
    DocumentLoad out;
    const QFileInfo info(path);
    if (!info.exists()) {
        // Set only here, which lets a caller tell a path with nothing there from one that cannot
        // be read. A directory gets an error without this flag.
        out.missing = true;
        out.error = QStringLiteral("%1 がありません。").arg(path);
        return out;
    }
    if (!info.isFile()) {
        out.error = QStringLiteral("%1 はファイルではありません。").arg(path);
        return out;
    }
    if (info.size() > MaxFileBytes) {
        out.error = QStringLiteral("%1 は運賃データとしては大きすぎます。").arg(path);
        return out;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("%1 を開けません: %2").arg(path, file.errorString());
        return out;
    }
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // A failed read can look like an empty file, so the error state decides, not the length of the
    // bytes.
    if (file.error() != QFileDevice::NoError) {
        out.error = QStringLiteral("%1 を読めません: %2").arg(path, file.errorString());
        return out;
    }
    out.document = readFareDocument(bytes);
    return out;
}

QString saveRefusal(const QList<EditorRow> &rows)
{
    // 0 or 1 row is refused here and 302 or more below; 2 to 301 pass.
    if (rows.size() < 2)
        return QStringLiteral("運賃表示器で系統を設定するには停留所が2つ以上必要です。");
    if (rows.size() > route::FareTableRows)
        return QStringLiteral("停留所が%1あります。運賃表示器が扱えるのは%2までです。行を削除してください。")
            .arg(rows.size())
            .arg(route::FareTableRows);
    return {};
}

QString saveFareDocument(const QString &path, const QList<EditorRow> &rows, QByteArrayView tail)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 に保存できません: %2").arg(path, file.errorString());
    const QByteArray bytes = writeFareDocument(rows, tail);
    // commit() runs only when all bytes were written. Returning without it makes QSaveFile drop
    // its temporary file, and the old file stays.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("%1 に保存できません: %2").arg(path, file.errorString());
    return {};
}

} // namespace editor
