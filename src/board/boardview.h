#pragma once

#include <QColor>
#include <QList>
#include <QLoggingCategory>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QSettings;

Q_DECLARE_LOGGING_CATEGORY(fareboard_board)

namespace board {

// The board's size on the screen: 1 is the board as built (507 × 281), and
// every half step up to 8 draws it that much larger from its shapes.
inline constexpr qreal MinBoardScale = 1;
inline constexpr qreal MaxBoardScale = 8;
inline constexpr qreal BoardScaleStep = 0.5;

// 1, 1.5, 2 … 8.
QList<qreal> boardScales();
bool isBoardScale(qreal scale);
// "1", "1.5" … as the options list and the command line write them.
QString boardScaleText(qreal scale);
// A scale written as the command line or the settings file gives it; none
// for a text that is not one of the scales.
std::optional<qreal> parseBoardScale(const QString &text);

// The largest scale whose board of `base` fits `area`; 1 where none does.
qreal fittingScale(const QSize &area, const QSize &base);

// A place on the board at scale 1 as it lies at `scale`: each edge on the
// pixel nearest to it, so that neighbouring cells keep meeting.
QRect scaledRect(const QRect &r, qreal scale);
QSize scaledSize(const QSize &s, qreal scale);

// How the board is shown: the window's scale, the screen it fills (none: a
// window), whether it stays above other windows, and the colour around it
// when it fills a screen (none: the board's own frame colour).
struct BoardView
{
    qreal scale = 1;
    int screen = -1;
    bool onTop = false;
    QColor chromaKey;
    bool operator==(const BoardView &) const = default;
};

// The [board] group of the program's own settings file. A value that is not
// one the board can take is logged and its default kept.
BoardView readBoardView(QSettings &settings);
void writeBoardView(QSettings &settings, const BoardView &view);

} // namespace board
