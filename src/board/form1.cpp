/*
 * Builds and paints the fare board window: a prepared face image with the stop-name strip, the
 * fare cells and their labels as child widgets over it. The constructor makes the picture first
 * and then the children, and the setters rely on those children being there. A new picture goes
 * through setPanelPicture and drawFace into m_face, from which paintEvent copies just the part
 * that needs painting. The face, the corner mask and the label font all follow m_scale, and
 * m_boardRect says where the board lies in the window. Digits, names and colours are passed
 * straight on to the child controls.
 */
#include "form1.h"

#include "board/art/panelart.h"
#include "board/boardview.h"
#include "board/panelpicture.h"
#include "board/seiriken.h"
#include "controls/chimeictl.h"
#include "controls/kdegit.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "host/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QWindow>

namespace board {

namespace {

constexpr int px(int twips)
{
    // 15 twips make a pixel; adding 7 before the division rounds to the nearest one for values
    // from 0 up: 1603 twips are 106.87 pixels and give 107, 1611 are 107.4 and give 107 too.
    return (twips + 7) / 15;
}

// The cell rows (twips): tops and left edges; rows 2 and 3 share their lefts.
constexpr int CellTops[3] = {2055, 2775, 3480};
constexpr int CellLefts[2][8] = {{795, 1611, 2427, 3243, 4059, 4875, 5691, 6510},
                                 {795, 1605, 2430, 3240, 4065, 4875, 5685, 6510}};

// The label rows (twips): tops and left edges; rows 2 and 3 share their lefts.
constexpr int LabelTops[3] = {1770, 2490, 3210};
constexpr int LabelLefts[2][8] = {{787, 1603, 2419, 3235, 4051, 4867, 5683, 6502},
                                  {780, 1605, 2415, 3240, 4050, 4860, 5685, 6495}};

// A 整理券 label: its bold numbers stay bold however large the board is drawn.
class SeiriLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // At 96 dpi the 12.75-point face is 17 pixels high, so at scale 3.5 (about 60) QLabel
        // still draws the text, and from scale 4 (68) drawBoardText does.
        if (QFontInfo(font()).pixelSize() < 64) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        drawBoardText(p, contentsRect(), int(alignment()), text());
    }
};

} // namespace

QFont Form1::labelFont(const QString &family, qreal scale)
{
    QFont f = host::faceFont(family);
    f.setPointSizeF(12.75 * scale);
    f.setBold(true);
    return f;
}

Form1::Form1(host::MessageBoxService &boxes, QWidget *parent) : QWidget(parent), m_boxes(boxes)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(ClientWidth, ClientHeight);
    // Qt does not clear the background before painting, so paintEvent has to cover every pixel it
    // is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // On a scaled screen the picture is drawn at the screen's pixel ratio, so
    // that its small print is not enlarged pixel by pixel.
    const qreal ratio = devicePixelRatioF();
    imgRes[0] = ratio == 1 ? builtinPanelPicture() : drawBuiltinPanel(ratio);
    // The key marks the built-in picture for drawFace, which draws that one anew at other scales.
    // It has to be set before setPanelPicture, which calls drawFace.
    m_builtinKey = imgRes[0].cacheKey();
    setPanelPicture(imgRes[0]);
    m_label1Face = CalberoFace;

    ChimeiCtl = new controls::ChimeiCtl_C2(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    place(ChimeiCtl, QRect(px(705), px(450), px(6480), px(840)));
    ChimeiCtl->setForeColor(QColor(0xff, 0xc0, 0x80));
    buildCells();
    buildLabels();

    connect(qApp, &QGuiApplication::screenRemoved, this, &Form1::screenRemoved);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    // The timer is only prepared here; startClock sets it going.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void Form1::buildCells()
{
    for (int k = 0; k <= 24; ++k) {
        auto *cell = new controls::K_DegitEm(this);
        cell->setObjectName(QStringLiteral("Degit_%1").arg(k));
        cell->setKeta(3);
        if (k == 0) {
            // Takes the information digits whose cell list has no selection.
            place(cell, QRect(0, 0, px(780), px(390)));
            cell->hide();
        } else {
            // Cells count from 1, eight to a row: cell 10 is row 1, column 1, so it takes its left
            // from the second list (1605 twips, pixel 107) and its top from 2775 (pixel 185).
            const int row = (k - 1) / 8, col = (k - 1) % 8;
            place(cell, QRect(px(CellLefts[row == 0 ? 0 : 1][col]), px(CellTops[row]), px(765), px(405)));
            connect(cell, &controls::DegitControl::DblClick, this, [this, k] { Degit_DblClick(k); });
        }
        Degit[size_t(k)] = cell;
    }
    static const int clockLefts[2] = {4320, 4725};
    for (int i = 0; i < 2; ++i) {
        auto *clock = new controls::K_Degit(this);
        clock->setObjectName(QStringLiteral("TimeDegit_%1").arg(i));
        clock->setKeta(2);
        place(clock, QRect(px(clockLefts[i]), px(60), px(390), px(300)));
        // This model has no clock on its face.
        clock->hide();
        TimeDegit[size_t(i)] = clock;
    }
}

void Form1::buildLabels()
{
    for (int k = 0; k <= 24; ++k) {
        auto *l = new SeiriLabel(this);
        l->setObjectName(QStringLiteral("lblSeiriNum_%1").arg(k));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(labelFont(CalberoFace, 1));
        l->setAttribute(Qt::WA_TranslucentBackground);
        // Presses pass through a label to what lies behind it, so the board can also be dragged by
        // its labels.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x00));
        l->setPalette(pal);
        if (k == 0) {
            place(l, QRect(px(60), px(75), px(780), px(240)));
            l->hide();
        } else {
            const int row = (k - 1) / 8, col = (k - 1) % 8;
            place(l, QRect(px(LabelLefts[row == 0 ? 0 : 1][col]), px(LabelTops[row]), px(780), px(240)));
            l->setText(QString::number(k));
        }
        lblSeiriNum[size_t(k)] = l;
    }
}

void Form1::applyShape()
{
    // Until this is set applyMask leaves the window a plain rectangle. It stays set while a full
    // screen clears the mask, so that the next applyMask as a window rounds the corners again.
    m_shaped = true;
    applyMask();
    update();
}

void Form1::applyMask()
{
    // A board that fills its screen has no corners to round.
    if (!m_shaped || m_isFullScreen) {
        clearMask();
        return;
    }
    QPainterPath path;
    // The radius grows with the board: 6 pixels at scale 1, 12 at scale 2.
    path.addRoundedRect(QRectF(m_boardRect), 6 * m_scale, 6 * m_scale);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QPoint Form1::GetFormInfo() const
{
    // The window's place, also while the board fills a screen.
    const QPoint at = m_isFullScreen ? m_windowPos : pos();
    return QPoint(at.x() * 15, at.y() * 15);
}

void Form1::SetFormInfo(const QPoint &twips)
{
    // Undoes GetFormInfo exactly, since that gives multiples of 15; other values lose their
    // fraction of a pixel.
    move(twips.x() / 15, twips.y() / 15);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The board has no close box of its own; the program ends only through
    // the control panel's close query.
    event->ignore();
}

void Form1::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (!m_boardRect.contains(event->rect())) {
        // Only a board that leaves part of its window free, as when centred on a screen, has
        // anything to fill here.
        const QRegion around = QRegion(event->rect()) - m_boardRect;
        for (const QRect &r : around)
            p.fillRect(r, surroundColor());
    }
    const QRectF r = event->rect() & m_boardRect;
    const qreal ratio = m_face.devicePixelRatio();
    // The source rectangle counts in image pixels from the board's corner, the target in window
    // units. With the board at (100, 50) and a ratio of 2, a 20 × 10 area at (110, 60) is taken
    // from (20, 20), 40 × 20 pixels large.
    p.drawImage(r, m_face, QRectF((r.topLeft() - m_boardRect.topLeft()) * ratio, r.size() * ratio));
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    // Only the left button on the board's background drags it; a press that a
    // fare cell or the strip leaves unused is not the background's. A board
    // that fills its screen stays there.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()) || m_isFullScreen)
        return;
    // The window system is asked to move the window first, since some, such as Wayland, do not let
    // a program place its own windows. The drag by hand below is used only when it declines.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The grip point within the window, which mouseMoveEvent keeps under the cursor: pressed at
    // (350, 220) on a window at (300, 200) it is (50, 20), and a cursor at (360, 225) moves the
    // window to (310, 205).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    // The button is checked as well, so that a release that never arrived does not leave the
    // window following the cursor.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

QImage Form1::builtinPanel(int index) const
{
    // An index outside 0…2 gives a null picture, as does a holder that has not been filled.
    return index >= 0 && index <= 2 ? imgRes[size_t(index)] : QImage();
}

void Form1::setBuiltinPanel(int index, const QImage &picture)
{
    if (index >= 0 && index <= 2)
        imgRes[size_t(index)] = picture;
}

void Form1::setPanelPicture(const QImage &picture)
{
    // The same picture again (the backlight applied twice at start-up).
    if (!m_face.isNull() && picture.cacheKey() == m_picture.cacheKey())
        return;
    // Kept unscaled, so that each scale starts from the original and not from a face already
    // scaled. The cache key above matches only shared copies of one image; the same file loaded
    // twice counts as two pictures.
    m_picture = picture;
    drawFace();
    update();
}

void Form1::drawFace()
{
    QImage source = m_picture;
    if (m_scale != 1 && !source.isNull()) {
        const qreal screenRatio = devicePixelRatioF();
        // Drawn with all the pixels needed, then labelled with the screen's ratio alone so that
        // its logical size is the scaled board. At scale 2 on a screen of ratio 1.5 it is drawn at
        // 3, 1521 × 843 pixels, which at 1.5 measure 1014 × 562.
        if (source.cacheKey() == m_builtinKey) {
            // The built-in picture is drawn again at the scale, never enlarged.
            source = drawBuiltinPanel(m_scale * screenRatio);
            source.setDevicePixelRatio(screenRatio);
        } else {
            const qreal ratio = source.devicePixelRatio();
            // The pixels grow and the ratio stays, so the logical size grows by the scale.
            source = source.scaled(source.size() * m_scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            source.setDevicePixelRatio(ratio);
        }
    }
    const QSize board = scaledSize(QSize(ClientWidth, ClientHeight), m_scale);
    // The picture sits at the top left: what exceeds the board is cut off, what it leaves free
    // stays grey. At scale 1.5 the board is 761 × 422, so a 600 × 300 picture, now 900 × 450,
    // loses its right and bottom edges.
    m_face = panelOnBoard(source, board.width(), board.height(), WindowGrey);
}

void Form1::setLabelColor(const QColor &color)
{
    for (int k = 1; k <= 24; ++k) {
        QPalette pal = lblSeiriNum[size_t(k)]->palette();
        pal.setColor(QPalette::WindowText, color);
        lblSeiriNum[size_t(k)]->setPalette(pal);
    }
}

void Form1::setLabelsVisible(bool visible)
{
    for (int k = 1; k <= 24; ++k)
        lblSeiriNum[size_t(k)]->setVisible(visible);
}

void Form1::SeirikenNumSet(int mode, int zeroPad)
{
    const SeirikenTexts t = seirikenNumTexts(qint16(mode), qint16(zeroPad));
    // All 24 labels are checked before the first is changed, so a missing one ends the call with
    // no text or font altered by it.
    for (int k = 1; k <= 24; ++k) {
        if (!lblSeiriNum[size_t(k)]) {
            // Labels written before the missing one keep their texts.
            m_boxes.show(this, seirikenNumSetErrorText(91, QStringLiteral("オブジェクト変数が設定されていません。")),
                         QStringLiteral("エラー！"), host::MsgIcon::Critical, host::MsgButtons::Ok);
            return;
        }
    }
    QLabel *first = lblSeiriNum[1];
    m_label1Face = t.label1Face;
    first->setFont(labelFont(t.label1Face, m_scale));
    if (t.setsLabel1Caption)
        first->setText(t.label1Caption);
    // Entry k - 1 belongs to label k, and the list may hold at most 24. Labels beyond its end keep
    // their texts; a list that is not empty also replaces the caption just given to label 1.
    for (int k = 1; k <= t.labels.size(); ++k)
        lblSeiriNum[size_t(k)]->setText(t.labels[k - 1]);
}

void Form1::DeleteRgn()
{
    // The shape belongs to the window and goes with it; nothing else to free.
}

void Form1::Timer1_Timer()
{
    // The time is read once, so that hours and minutes belong to the same moment even at the turn
    // of an hour.
    const QStringList hms = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).split(QLatin1Char(':'));
    TimeDegit[0]->setValue(hms[0].toInt());
    TimeDegit[1]->setValue(hms[1].toInt());
}

void Form1::Degit_DblClick(int index)
{
    controls::K_DegitEm *clicked = Degit[size_t(index)];
    if (!clicked->UserSet())
        return;
    if (m_panelWindow)
        m_panelWindow->setEnabled(false);
    // The dialog's result decides only whether the settings are copied; the panel is enabled again
    // either way.
    if (clicked->ShowSetDlg() == 1) {
        // One cell's settings become those of all 24, each shown again with its value.
        const controls::ZeroMode zeroMode = clicked->ZeroMode();
        // Read before the loop, which also writes to the clicked cell.
        const qint16 shift = clicked->Shift(), fillZero = clicked->FillZero();
        for (int k = 1; k <= 24; ++k) {
            controls::K_DegitEm *cell = Degit[size_t(k)];
            const controls::Value kept = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(kept);
        }
    }
    if (m_panelWindow)
        m_panelWindow->setEnabled(true);
}

void Form1::setCellValue(int cell, const QVariant &value)
{
    if (cell < 0 || cell > 24)
        return;
    // Text stays text, so its leading zeros and blanks reach the cell. Everything else goes in as
    // a whole number, and a value that cannot be converted becomes 0.
    Degit[size_t(cell)]->setValue(value.typeId() == QMetaType::QString ? controls::Value(value.toString())
                                                                       : controls::Value(value.toLongLong()));
}

void Form1::resetCell(int cell, bool lit)
{
    if (cell >= 0 && cell <= 24)
        Degit[size_t(cell)]->ResetDegit(lit);
}

void Form1::setChimei(const QString &name)
{
    ChimeiCtl->SetChimei(name);
}

void Form1::setChimei(const QString &name, controls::TsugiwaMode tsugiwaMode)
{
    // The mode given holds for this one name; the strip's own is put back afterwards, so the
    // one-argument setChimei goes on using it.
    const controls::TsugiwaMode kept = ChimeiCtl->TsugiwaMode();
    ChimeiCtl->setTsugiwaMode(tsugiwaMode);
    ChimeiCtl->SetChimei(name);
    ChimeiCtl->setTsugiwaMode(kept);
}

controls::TsugiwaMode Form1::tsugiwaMode() const
{
    return ChimeiCtl->TsugiwaMode();
}

void Form1::setTsugiwaMode(controls::TsugiwaMode mode)
{
    ChimeiCtl->setTsugiwaMode(mode);
}

void Form1::setScroll(int speed, int startWait)
{
    // The speed is narrowed to 16 bits, so it has to stay within 32767; the wait is passed on as
    // it is.
    ChimeiCtl->setSpeed(qint16(speed));
    ChimeiCtl->setScrollStartWait(startWait);
}

void Form1::stopClock()
{
    Timer1.stop();
    for (controls::K_Degit *clock : TimeDegit)
        clock->setValue(QString());
}

bool Form1::clockVisible() const
{
    // isHidden reports the cell's own state, so the answer does not depend on whether the board
    // window is showing yet. The first cell speaks for both.
    return !TimeDegit[0]->isHidden();
}

void Form1::startClock()
{
    // A running clock keeps its beat.
    if (!Timer1.isActive())
        Timer1.start();
}

void Form1::applyLook(const BoardLook &look)
{
    // Unlike restoreLook this also sets the strip's own font, and it leaves the values and digit
    // settings of the cells alone.
    colorDigits(look);
    ChimeiCtl->setFontMode(look.fontMode);
    ChimeiCtl->setFontBold(look.fontBold);
    applyStripLook(look);
}

void Form1::colorDigits(const BoardLook &look)
{
    // Cell 0 is left out and keeps its colours.
    for (int k = 1; k <= 24; ++k) {
        Degit[size_t(k)]->setBackColor(look.cellBack);
        Degit[size_t(k)]->setBaseForeColor(look.cellBase);
        Degit[size_t(k)]->setDegitForeColor(look.cellLit);
    }
    for (controls::K_Degit *clock : TimeDegit) {
        clock->setBackColor(look.cellBack);
        clock->setBaseForeColor(look.cellBase);
        clock->setDegitForeColor(look.cellLit);
    }
}

void Form1::applyStripLook(const BoardLook &look)
{
    ChimeiCtl->setBackColor(look.chimeiBack);
    ChimeiCtl->setForeColor(look.chimeiFore);
    ChimeiCtl->setTsugiwaMode(look.tsugiwaMode);
    ChimeiCtl->setTsugiwaColor(look.tsugiwaColor);
    ChimeiCtl->setTsugiwaFontMode(look.tsugiwaFontMode);
    ChimeiCtl->setTsugiwaBold(look.tsugiwaBold);
}

Form1::CellDigits Form1::cellDigits(int cell) const
{
    // The index is not checked, so the caller must keep it within 0…24.
    const controls::K_DegitEm *c = Degit[size_t(cell)];
    return {c->Shift(), c->ZeroMode(), c->FillZero()};
}

void Form1::restoreLook(const std::array<CellDigits, 24> &cells, const BoardLook &look)
{
    for (int k = 1; k <= 24; ++k) {
        controls::K_DegitEm *cell = Degit[size_t(k)];
        // The array starts at 0 and the cells at 1: entry 0 belongs to cell 1, entry 23 to cell
        // 24.
        const CellDigits &d = cells[size_t(k - 1)];
        cell->setZeroMode(d.zeroMode);
        cell->setShift(d.shift);
        cell->setFillZero(d.fillZero);
    }
    // Digit settings and colours come before the blank value, so that the cells already have them
    // when they take it.
    colorDigits(look);
    for (int k = 1; k <= 24; ++k)
        Degit[size_t(k)]->setValue(controls::Value(QStringLiteral(" ")));
    applyStripLook(look);
}

} // namespace board
