#pragma once

#include "board/boardsurface.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;

namespace controls {
class ChimeiCtl_C2;
class K_Degit;
class K_DegitEm;
} // namespace controls

namespace host {
class MessageBoxService;
}

namespace board {

// The fare display board: a borderless 507 × 281 window, clipped to a rounded
// rectangle, with the panel picture behind the stop-name strip, the 24 fare
// cells and their 整理券 labels.
class Form1 : public QWidget, public BoardSurface
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 507;
    static constexpr int ClientHeight = 281;

    explicit Form1(host::MessageBoxService &boxes, QWidget *parent = nullptr);

    // The control panel, disabled while a cell's settings dialog is open.
    void setPanelWindow(QWidget *panel) { m_panelWindow = panel; }

    // Clips the window to its rounded rectangle (12 × 12 corners).
    void applyShape();
    // The window's left and top edges in twips, for the settings file.
    QPoint GetFormInfo() const;
    void SetFormInfo(const QPoint &twips);

    QImage panelPicture() const { return m_picture; }

    // The clock tick: hours and minutes into the clock cells.
    void Timer1_Timer();

    // What the settings file keeps of a fare cell 1…24.
    struct CellDigits
    {
        qint16 shift = 0;
        controls::ZeroMode zeroMode = controls::ZeroMode::ZeroBlank;
        qint16 fillZero = 0;
    };
    CellDigits cellDigits(int cell) const;
    // The look the settings file restores before the options apply theirs:
    // cells 1…24 take their digit settings and show only their unlit
    // figures; cells, clock and strip take their colours, the strip its 次は
    // settings. The strip's own font waits for the options.
    void restoreLook(const std::array<CellDigits, 24> &cells, const BoardLook &look);

    // Built-in panel picture `index` (0…2) becomes `picture`.
    void setBuiltinPanel(int index, const QImage &picture);

    // BoardSurface
    QWidget *window() override { return this; }
    void setCellValue(int cell, const QVariant &value) override;
    void resetCell(int cell, bool lit) override;
    void setChimei(const QString &name) override;
    void setChimei(const QString &name, controls::TsugiwaMode tsugiwaMode) override;
    controls::TsugiwaMode tsugiwaMode() const override;
    void setTsugiwaMode(controls::TsugiwaMode mode) override;
    void setScroll(int speed, int startWait) override;
    void stopClock() override;
    bool clockVisible() const override;
    void startClock() override;
    QImage builtinPanel(int index) const override;
    void setPanelPicture(const QImage &picture) override;
    void setLabelColor(const QColor &color) override;
    void setLabelsVisible(bool visible) override;
    void SeirikenNumSet(int mode, int zeroPad) override;
    void applyLook(const BoardLook &look) override;
    void DeleteRgn() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildCells();
    void buildLabels();
    void Degit_DblClick(int index);
    // The colours of cells 1…24 and the clock; the strip's colours and 次は settings.
    void colorDigits(const BoardLook &look);
    void applyStripLook(const BoardLook &look);

    // The cells and labels 0…24 (0 is the hidden one), the clock cells, the
    // strip and the picture holders.
    std::array<controls::K_DegitEm *, 25> Degit{};
    std::array<QLabel *, 25> lblSeiriNum{};
    std::array<controls::K_Degit *, 2> TimeDegit{};
    controls::ChimeiCtl_C2 *ChimeiCtl = nullptr;
    std::array<QImage, 3> imgRes;
    QTimer Timer1{this};

    host::MessageBoxService &m_boxes;
    QWidget *m_panelWindow = nullptr;
    QImage m_picture;
    QImage m_face; // the picture as drawn: cut or grey-margined
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace board
