#pragma once

#include "plgformat.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace plugin {

// How a character stands in a column of vertical writing (縦書き).
enum class Upright {
    Upright, // as in a line
    Turned, // a quarter turn clockwise: ー, dashes, brackets, wave dashes
    Corner, // 、 and 。 move to the cell's upper right
    Small, // small kana (っ, ゃ …) move a little up and right
};
Upright verticalForm(QChar c);

// One run of a laid-out text: a line, or one character of a column.
struct TextRun
{
    QString text;
    QPointF at; // the run's top-left corner (the character cell's, when vertical)
    Upright form = Upright::Upright;
    QStaticText line; // a horizontal line, shaped once
};

struct LaidOutText
{
    QFont font; // its pixel size after shrinking
    QList<TextRun> runs; // in reading order
    double cell = 0; // vertical: the side of a character cell
    bool fits = true; // false: cut at the box
};

// Characters beyond this are not laid out: no box holds them legibly.
inline constexpr int MaxLaidOutChars = 2000;

// Lays the text out in the item's box: lines at "\n" (columns from the right
// when vertical), aligned as the item says, broken at the box's edge or made
// smaller until it fits when the item asks for it.
LaidOutText layOutText(const TextItem &item, const QFont &font, const QString &text);

void drawLaidOutText(QPainter &p, const TextItem &item, const LaidOutText &laid);

} // namespace plugin
