#pragma once

// The boxes of route setting and of the fare data file reader, exactly as
// the operator reads them.

#include <QString>

namespace support {

inline const QString msgNoRoute = QStringLiteral("指定した系統のデータがありません...");
inline const QString msgEmptyRoute = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
inline const QString msgSection =
    QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
inline const QString msgOutOfRange = QStringLiteral("インデックスが有効範囲にありません。");
inline const QString msgNotAFile = QStringLiteral("パス/ファイル アクセス エラーです。");

} // namespace support
