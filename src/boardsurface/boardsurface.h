#pragma once

#include "controls/modes.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>

class QWidget;

namespace board {

// The display settings that the options' apply step pushes into the board.
struct BoardLook
{
    QColor cellBack, cellBase, cellLit; // BackColor, BaseForeColor, DegitForeColor
    QColor chimeiBack, chimeiFore;
    controls::FontMode fontMode = controls::FontMode::Gothic;
    bool fontBold = false;
    controls::TsugiwaMode tsugiwaMode = controls::TsugiwaMode::None;
    QColor tsugiwaColor;
    controls::TsugiwaFontMode tsugiwaFontMode = controls::TsugiwaFontMode::AllGothic;
    bool tsugiwaBold = false;
};

// What the control panel does to the board: its cells, its stop-name strip,
// its clock, its panel picture and its 整理券 labels. The board window is the
// one real implementation; the panel knows nothing else of it.
class BoardSurface
{
public:
    virtual ~BoardSurface() = default;

    virtual QWidget *window() = 0;

    // Degit(cell).Value, cell 0…24 (0 is the hidden cell).
    virtual void setCellValue(int cell, const QVariant &value) = 0;
    // Degit(cell).ResetDegit: all positions lit as 8, or all blank.
    virtual void resetCell(int cell, bool lit) = 0;

    // The stop name, with the board's 次は mode or with `tsugiwaMode` for this
    // name only (the board keeps its own mode).
    virtual void setChimei(const QString &name) = 0;
    virtual void setChimei(const QString &name, controls::TsugiwaMode tsugiwaMode) = 0;
    virtual controls::TsugiwaMode tsugiwaMode() const = 0;
    virtual void setTsugiwaMode(controls::TsugiwaMode mode) = 0;
    // The strip's Speed and ScrollStartWait.
    virtual void setScroll(int speed, int startWait) = 0;

    // Timer1 and the clock cells TimeDegit(0)/(1).
    virtual void stopClock() = 0;
    virtual bool clockVisible() const = 0;
    virtual void startClock() = 0;

    // The panel picture: a built-in one imgRes(i) or a user's.
    virtual QImage builtinPanel(int index) const = 0;
    virtual void setPanelPicture(const QImage &picture) = 0;
    virtual void setLabelColor(const QColor &color) = 0;

    // The numbering of the labels and the rest of the apply step.
    virtual void setLabelsVisible(bool visible) = 0;
    virtual void SeirikenNumSet(int mode, int zeroPad) = 0;
    virtual void applyLook(const BoardLook &look) = 0;

    // Shut-down step for the board's shape.
    virtual void DeleteRgn() = 0;
};

} // namespace board
