/*
 * Sets text in a box as horizontal lines or vertical columns, in two stages. layOutText() breaks
 * and measures the text, shrinks the font if the item asks for it, and returns placed runs
 * together with the font they were measured in. drawLaidOutText() only paints those runs, so a
 * layout can be kept and drawn repeatedly. A horizontal line is one run, while in a column each
 * character is its own run in a square cell, with a form that says how to turn or shift it.
 */
#include "textlayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace plugin {

namespace {

// Characters a line (or a column) must not begin with (行頭禁則): they stay
// at the end of the previous one.
bool noLineStart(QChar c)
{
    static const QString set =
        QStringLiteral("、。，．・：；？！ー）」』】〕〉》］｝ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.)]}");
    return set.contains(c);
}

// The text as its characters, a surrogate pair kept together.
QStringList characters(const QString &text)
{
    QStringList out;
    // Characters beyond the limit are dropped; it applies to each newline-separated line, since
    // callers pass one at a time.
    for (qsizetype i = 0; i < text.size() && out.size() < MaxLaidOutChars; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text[i]);
        }
    }
    return out;
}

// Breaks one line (or column) of characters into pieces no longer than
// `room`, measured by `size`.
template<typename Measure> QList<QStringList> breakAt(const QStringList &chars, double room, bool wrap, Measure size)
{
    // Starting with one empty piece lets an empty line still take up its space.
    QList<QStringList> out{{}};
    double used = 0;
    for (const QString &c : chars) {
        const double s = size(c);
        // The first character goes in even if it is wider than the room, or an empty piece would
        // be left before it. A character barred from a line start may run past the room: with room
        // 30 and characters of 10, あいう。え breaks into あいう。 and え. The small tolerance absorbs
        // rounding in the sum.
        if (wrap && !out.last().isEmpty() && used + s > room + 1e-6 && !noLineStart(c[0])) {
            out.append(QStringList{});
            used = 0;
        }
        out.last() << c;
        used += s;
    }
    return out;
}

struct Trial
{
    QList<QStringList> lines;
    double wide = 0, high = 0;
};

Trial tryHorizontal(const QStringList &lines, const QFont &font, const QRectF &box, bool wrap)
{
    const QFontMetricsF fm(font);
    Trial t;
    for (const QString &line : lines) {
        const auto pieces =
            breakAt(characters(line), box.width(), wrap, [&](const QString &c) { return fm.horizontalAdvance(c); });
        for (const QStringList &piece : pieces) {
            t.lines << piece;
            // Measured again as a whole, because kerning can make a line differ from the sum of
            // its characters.
            t.wide = std::max(t.wide, fm.horizontalAdvance(piece.join(QString())));
        }
    }
    // Spacing counts only between lines: three lines with spacing 24 and height 20 take 2 × 24 +
    // 20 = 68.
    t.high = (t.lines.size() - 1) * fm.lineSpacing() + fm.height();
    return t;
}

double columnPitch(double cell)
{
    return cell * 1.25;
}

Trial tryVertical(const QStringList &lines, const QFont &font, const QRectF &box, bool wrap)
{
    // Every character takes a square cell of the font's pixel size, whatever its own advance, so
    // the font must have been sized in pixels.
    const double cell = font.pixelSize();
    Trial t;
    for (const QString &line : lines) {
        const auto pieces = breakAt(characters(line), box.height(), wrap, [&](const QString &) { return cell; });
        for (const QStringList &piece : pieces) {
            t.lines << piece;
            t.high = std::max(t.high, piece.size() * cell);
        }
    }
    // The pitch leaves a quarter cell between columns: three columns of cell 20 take 2 × 25 + 20 =
    // 70.
    t.wide = (t.lines.size() - 1) * columnPitch(cell) + cell;
    return t;
}

// With start 10, room 100 and size 40 the results are 10, 40 and 70. Content larger than the room
// sticks out at both ends when centred, and before the start when aligned to the end.
double aligned(double start, double room, double size, int where) // 0 start, 1 middle, 2 end
{
    return where == 0 ? start : where == 1 ? start + (room - size) / 2 : start + room - size;
}

} // namespace

// Characters in none of the sets, Latin letters and digits among them, stand upright one to a
// cell.
Upright verticalForm(QChar c)
{
    static const QString turned =
        QStringLiteral("ーｰ－−‐-–—―～〜~…‥＝=（）()［］[]｛｝{}「」『』【】〔〕〈〉《》＜＞<>｢｣→←");
    static const QString corner = QStringLiteral("、。，．､｡,.");
    static const QString small = QStringLiteral("ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ");
    if (turned.contains(c))
        return Upright::Turned;
    if (corner.contains(c))
        return Upright::Corner;
    if (small.contains(c))
        return Upright::Small;
    return Upright::Upright;
}

LaidOutText layOutText(const TextItem &item, const QFont &font, const QString &text)
{
    LaidOutText laid;
    laid.font = font;
    const QRectF &box = item.box;
    const QStringList lines = text.split(u'\n');
    const bool wrap = item.fit == Fit::Wrap;
    auto attempt = [&](const QFont &f) {
        return item.vertical ? tryVertical(lines, f, box, wrap) : tryHorizontal(lines, f, box, wrap);
    };
    auto fitsBox = [&](const Trial &t) { return t.wide <= box.width() + 1e-6 && t.high <= box.height() + 1e-6; };
    Trial t = attempt(font);
    if (item.fit == Fit::Shrink && !fitsBox(t)) {
        // The largest size that fits, found by halving: a long stop name
        // would take many trials one pixel at a time.
        int lo = MinTextPx, hi = font.pixelSize() - 1;
        while (lo < hi) {
            // Rounding up makes each step progress; with 12 and 13 left, rounding down would try
            // 12 forever. From 8 to 19 with 14 the largest fit, the trials are 14, 17 and 15.
            const int mid = (lo + hi + 1) / 2;
            QFont f = font;
            f.setPixelSize(mid);
            if (fitsBox(attempt(f)))
                lo = mid;
            else
                hi = mid - 1;
        }
        laid.font.setPixelSize(lo);
        // The last trial may have been at a size that failed, so the text is laid out again at the
        // chosen one. The smallest size is taken without proof that it fits, which the check below
        // settles.
        t = attempt(laid.font);
    }
    laid.fits = fitsBox(t);

    const int h = item.align == HAlign::Left ? 0 : item.align == HAlign::Center ? 1 : 2;
    const int v = item.valign == VAlign::Top ? 0 : item.valign == VAlign::Middle ? 1 : 2;
    if (!item.vertical) {
        const QFontMetricsF fm(laid.font);
        const double top = aligned(box.top(), box.height(), t.high, v);
        for (qsizetype i = 0; i < t.lines.size(); ++i) {
            TextRun run;
            run.text = t.lines[i].join(QString());
            const double wide = fm.horizontalAdvance(run.text);
            // Each line is aligned across by its own width, while the block as a whole is aligned
            // vertically.
            run.at = QPointF(aligned(box.left(), box.width(), wide, h), top + i * fm.lineSpacing());
            run.line.setText(run.text);
            run.line.setTextFormat(Qt::PlainText);
            run.line.prepare(QTransform(), laid.font);
            laid.runs << run;
        }
        return laid;
    }
    // Columns from the right edge of the block, each read from its top.
    laid.cell = laid.font.pixelSize();
    const double blockLeft = aligned(box.left(), box.width(), t.wide, h);
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        // For three columns of cell 20 in a block 70 wide starting at 10, x is 60, 35 and 10.
        const double x = blockLeft + t.wide - laid.cell - i * columnPitch(laid.cell);
        // Each column is aligned by its own length, so a short one can be centred beside a long
        // one.
        const double top = aligned(box.top(), box.height(), t.lines[i].size() * laid.cell, v);
        for (qsizetype k = 0; k < t.lines[i].size(); ++k) {
            const QString &c = t.lines[i][k];
            laid.runs << TextRun{c, QPointF(x, top + k * laid.cell), verticalForm(c[0]), QStaticText()};
        }
    }
    return laid;
}

void drawLaidOutText(QPainter &p, const TextItem &item, const LaidOutText &laid)
{
    p.save();
    // Clipping is needed just for text that overflows; the restore at the end lifts it again.
    if (!laid.fits)
        p.setClipRect(item.box, Qt::IntersectClip);
    p.setFont(laid.font);
    p.setPen(item.color);
    if (!item.vertical) {
        for (const TextRun &run : laid.runs)
            p.drawStaticText(run.at, run.line);
        p.restore();
        return;
    }
    const QFontMetricsF fm(laid.font);
    const double cell = laid.cell;
    // The baseline that centres the face's line in a square cell.
    const double baseline = (cell - fm.height()) / 2 + fm.ascent();
    for (const TextRun &run : laid.runs) {
        const double advance = fm.horizontalAdvance(run.text);
        switch (run.form) {
        case Upright::Turned:
            p.save();
            // The origin moves to the cell's centre so that the quarter turn keeps the character
            // in its cell; the offsets below are therefore taken from the centre.
            p.translate(run.at + QPointF(cell / 2, cell / 2));
            p.rotate(90);
            p.drawText(QPointF(-advance / 2, baseline - cell / 2), run.text);
            p.restore();
            break;
        // In a cell of 20 this moves the mark 11 to the right and 12 up from its upright position.
        case Upright::Corner:
            // Set at the lower left of a line's cell, at the upper right of a column's.
            p.drawText(run.at + QPointF((cell - advance) / 2 + cell * 0.55, baseline - cell * 0.6), run.text);
            break;
        // Small kana move a tenth of the cell right and up: 2 each way in a cell of 20.
        case Upright::Small:
            p.drawText(run.at + QPointF((cell - advance) / 2 + cell * 0.1, baseline - cell * 0.1), run.text);
            break;
        case Upright::Upright:
            p.drawText(run.at + QPointF((cell - advance) / 2, baseline), run.text);
            break;
        }
    }
    p.restore();
}

} // namespace plugin
