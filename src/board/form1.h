#pragma once

#include "boardsurface/boardsurface.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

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

    // The board's size as a window: 1 is 507 × 281, and every half step up
    // to 8 draws the whole board that much larger from its shapes (the
    // built-in picture from its drawing; a user's picture smoothly scaled).
    void setBoardScale(qreal scale);
    qreal boardScale() const { return m_windowScale; }
    // The scale the board is drawn at now: the window's, or in full screen
    // the largest that fits the screen.
    qreal drawnScale() const { return m_scale; }
    // Where the board lies in its window: all of it, or the middle of the screen.
    QRect boardRect() const { return m_boardRect; }

    // The board fills `screen` (none: the one it is on), centred at the
    // largest scale that fits, on its frame colour or the chroma key; the
    // control panel stays where it is. Back as a window where it was.
    void showFullScreenOn(QScreen *screen);
    void showAsWindow();
    bool isFullScreenBoard() const { return m_isFullScreen; }
    QScreen *fullScreenScreen() const { return m_isFullScreen ? m_fullScreenOn.data() : nullptr; }
    // The screen that a double-click or Esc fills; none: the board's own.
    void setFullScreenTarget(QScreen *screen) { m_fullScreenTarget = screen; }
    void toggleFullScreen();
    // A screen unplugged: a board that filled it comes back as a window on
    // the primary screen.
    void screenRemoved(QScreen *screen);

    // Above every other window (a board over a game), or not.
    void setStaysOnTop(bool onTop);
    // The colour around the board in full screen; none: its frame colour.
    void setChromaKey(const QColor &color);
    QColor surroundColor() const;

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
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The grey that shows where a small user panel leaves the window uncovered.
    static constexpr QColor WindowGrey{0xc0, 0xc0, 0xc0};
    // The 整理券 labels' face, at the board's scale.
    static QFont labelFont(const QString &family, qreal scale);

    void buildCells();
    void buildLabels();
    // Every child placed at `scale` with the board's top-left at `origin`;
    // the face drawn again for the scale.
    void layOut(qreal scale, const QPoint &origin);
    void place(QWidget *child, const QRect &onBoard);
    void drawFace();
    void applyMask();
    void moveToScreen(QScreen *screen);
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
    QImage m_face; // the picture as drawn: cut or grey-margined, at the scale
    qint64 m_builtinKey = 0; // the built-in picture, drawn anew at each scale
    bool m_dragging = false;
    QPoint m_dragOffset;

    // Each child and its place on the board at scale 1.
    std::vector<std::pair<QWidget *, QRect>> m_places;
    QString m_label1Face;
    qreal m_windowScale = 1;
    qreal m_scale = 1;
    QRect m_boardRect{0, 0, ClientWidth, ClientHeight};
    bool m_shaped = false;
    bool m_isFullScreen = false;
    QPointer<QScreen> m_fullScreenOn;
    QPointer<QScreen> m_fullScreenTarget;
    QPoint m_windowPos; // where the window stood before it filled a screen
    QColor m_chromaKey;
};

} // namespace board
