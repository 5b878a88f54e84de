/*
 * Works out the sizes the board can be drawn at and keeps its view settings in a QSettings group.
 * Scales are counted in half steps, which a double holds exactly, so the list, the check and the
 * fitting agree without a tolerance. Text from the settings passes through parseBoardScale and
 * isBoardScale before it becomes a scale, while scaledRect turns places at scale 1 into pixels.
 * readBoardView and writeBoardView share their keys and text forms and must change together.
 */
#include "boardview.h"

#include <QSettings>

#include <cmath>

Q_LOGGING_CATEGORY(fareboard_board, "fareboard.board", QtWarningMsg)

namespace board {

namespace {

constexpr int StepsPerUnit = 2; // 1 / BoardScaleStep

const QString Group = QStringLiteral("board");
const QString ScaleKey = QStringLiteral("scale");
const QString ScreenKey = QStringLiteral("screen");
const QString OnTopKey = QStringLiteral("onTop");
const QString ChromaKeyKey = QStringLiteral("chromaKey");

int edge(int v, qreal scale)
{
    return int(std::lround(v * scale));
}

} // namespace

QList<qreal> boardScales()
{
    QList<qreal> scales;
    for (int n = int(MinBoardScale * StepsPerUnit); n <= int(MaxBoardScale * StepsPerUnit); ++n)
        scales.append(qreal(n) / StepsPerUnit);
    return scales;
}

bool isBoardScale(qreal scale)
{
    // A whole number of half steps is wanted: 1.5 gives 3 and passes, 1.25 gives 2.5 and fails.
    // NaN fails the range comparisons.
    const qreal steps = scale * StepsPerUnit;
    return scale >= MinBoardScale && scale <= MaxBoardScale && steps == std::floor(steps);
}

QString boardScaleText(qreal scale)
{
    return QString::number(scale, 'g', 3);
}

std::optional<qreal> parseBoardScale(const QString &text)
{
    bool ok = false;
    const qreal scale = text.trimmed().toDouble(&ok);
    if (!ok || !isBoardScale(scale))
        return std::nullopt;
    return scale;
}

qreal fittingScale(const QSize &area, const QSize &base)
{
    if (base.isEmpty())
        return MinBoardScale;
    const qreal room = qMin(qreal(area.width()) / base.width(), qreal(area.height()) / base.height());
    // Rounded down, so that rounding cannot make the board outgrow the area: 1920 × 1080 over 507
    // × 281 has room for 3.78, which becomes 3.5.
    const qreal scale = std::floor(room * StepsPerUnit) / StepsPerUnit;
    return qBound(MinBoardScale, scale, MaxBoardScale);
}

QRect scaledRect(const QRect &r, qreal scale)
{
    if (scale == 1)
        return r;
    const int left = edge(r.left(), scale), top = edge(r.top(), scale);
    // The size is the difference of two rounded edges, not a rounded width. At 1.5 a cell at 5, 3
    // wide, runs from 8 to 12, just where a neighbour at 8 begins; its width rounded alone would
    // be 5 and overlap it.
    return QRect(left, top, edge(r.left() + r.width(), scale) - left, edge(r.top() + r.height(), scale) - top);
}

QSize scaledSize(const QSize &s, qreal scale)
{
    return scaledRect(QRect(QPoint(0, 0), s), scale).size();
}

BoardView readBoardView(QSettings &settings)
{
    BoardView view;
    settings.beginGroup(Group);
    if (settings.contains(ScaleKey)) {
        const QString text = settings.value(ScaleKey).toString();
        if (const auto scale = parseBoardScale(text))
            view.scale = *scale;
        else
            qCWarning(fareboard_board) << "board scale" << text << "is not one of 1 to 8 in steps of 0.5; 1 is used";
    }
    if (settings.contains(ScreenKey)) {
        bool ok = false;
        const int screen = settings.value(ScreenKey).toInt(&ok);
        if (ok && screen >= -1)
            view.screen = screen;
        else
            qCWarning(fareboard_board) << "board screen" << settings.value(ScreenKey).toString()
                                       << "is not a screen number; the board stays a window";
    }
    view.onTop = settings.value(OnTopKey, false).toBool();
    if (settings.contains(ChromaKeyKey)) {
        const QString text = settings.value(ChromaKeyKey).toString();
        const QColor colour = QColor::fromString(text);
        // Empty text is what writeBoardView stores for no colour, so it is accepted without a
        // warning.
        if (text.isEmpty() || colour.isValid())
            view.chromaKey = colour;
        else
            qCWarning(fareboard_board) << "chroma key" << text << "is not a colour; the frame colour is used";
    }
    settings.endGroup();
    return view;
}

void writeBoardView(QSettings &settings, const BoardView &view)
{
    settings.beginGroup(Group);
    settings.setValue(ScaleKey, boardScaleText(view.scale));
    settings.setValue(ScreenKey, view.screen);
    settings.setValue(OnTopKey, view.onTop);
    settings.setValue(ChromaKeyKey, view.chromaKey.isValid() ? view.chromaKey.name(QColor::HexRgb) : QString());
    settings.endGroup();
}

} // namespace board
