#pragma once

#include <QString>
#include <QStringList>

namespace board {

inline const QString CalberoFace = QStringLiteral("カルベロ数字平体");
inline const QString PGothicFace = QStringLiteral("ＭＳ Ｐゴシック");

// What a numbering mode of the 整理券 labels writes: label 1's face, label
// 1's special caption (modes 2 and above) and the 24 label texts (modes 0…11).
struct SeirikenTexts
{
    QString label1Face;
    bool setsLabel1Caption = false;
    QString label1Caption;
    QStringList labels; // labels 1…24 at index 0…23; empty outside modes 0…11
};

// A ticket number as the labels show it: "00" format when zero padding is on,
// then full-width (1 → "１", 01 → "０１").
QString seirikenNumberText(int n, bool zeroPad);

SeirikenTexts seirikenNumTexts(int mode, int zeroPad);

// The text of the box that a failure of the label routine shows.
QString seirikenNumSetErrorText(int code, const QString &description);

} // namespace board
