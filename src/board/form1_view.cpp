// How the board window is shown: its scale, full screen on a chosen screen
// and back, above other windows, and what lies around the board.

#include "form1.h"

#include "board/boardview.h"
#include "board/seiriken.h"
#include "controls/chimeictl.h"
#include "controls/kdegit.h"
#include "controls/kdegitem.h"
#include "host/fonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace board {

namespace {

const QSize BoardSize(Form1::ClientWidth, Form1::ClientHeight);

} // namespace

void Form1::place(QWidget *child, const QRect &onBoard)
{
    m_places.emplace_back(child, onBoard);
    child->setGeometry(onBoard);
}

void Form1::layOut(qreal scale, const QPoint &origin)
{
    const QRect board(origin, scaledSize(BoardSize, scale));
    if (scale == m_scale && board == m_boardRect)
        return;
    const bool rescaled = scale != m_scale;
    m_scale = scale;
    m_boardRect = board;
    for (const auto &[child, onBoard] : m_places) {
        if (auto *digits = qobject_cast<controls::DegitControl *>(child))
            digits->setDrawScale(scale);
        const QRect at = scaledRect(onBoard, scale).translated(origin);
        // The clock cells size themselves by their digits.
        if (qobject_cast<controls::K_Degit *>(child))
            child->move(at.topLeft());
        else
            child->setGeometry(at);
    }
    if (rescaled) {
        ChimeiCtl->setDrawScale(scale);
        for (int k = 0; k <= 24; ++k)
            lblSeiriNum[size_t(k)]->setFont(labelFont(k == 1 ? m_label1Face : CalberoFace, scale));
        drawFace();
    }
    applyMask();
    update();
}

void Form1::setBoardScale(qreal scale)
{
    if (!isBoardScale(scale))
        return;
    m_windowScale = scale;
    if (m_isFullScreen)
        return;
    setFixedSize(scaledSize(BoardSize, scale));
    layOut(scale, QPoint(0, 0));
}

void Form1::showFullScreenOn(QScreen *screen)
{
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    if (!m_isFullScreen)
        m_windowPos = pos();
    m_isFullScreen = true;
    m_fullScreenOn = screen;
    const QRect area = screen->geometry();
    const qreal scale = fittingScale(area.size(), BoardSize);
    const QSize board = scaledSize(BoardSize, scale);
    moveToScreen(screen);
    setFixedSize(area.size());
    move(area.topLeft());
    layOut(scale, QPoint((area.width() - board.width()) / 2, (area.height() - board.height()) / 2));
    // A window manager is asked as well; without one the geometry does it.
    setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    raise();
}

void Form1::moveToScreen(QScreen *screen)
{
    if (this->screen() == screen)
        return;
    // A screen of another X screen takes a new native window, made when the
    // board is shown again there.
    const bool shown = isVisible();
    if (shown)
        hide();
    setScreen(screen);
    if (shown)
        show();
}

void Form1::showAsWindow()
{
    if (!m_isFullScreen)
        return;
    m_isFullScreen = false;
    m_fullScreenOn = nullptr;
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setFixedSize(scaledSize(BoardSize, m_windowScale));
    layOut(m_windowScale, QPoint(0, 0));
    applyMask();
    move(m_windowPos);
}

void Form1::toggleFullScreen()
{
    if (m_isFullScreen)
        showAsWindow();
    else
        showFullScreenOn(m_fullScreenTarget);
}

void Form1::screenRemoved(QScreen *screen)
{
    if (!m_isFullScreen || (m_fullScreenOn && m_fullScreenOn != screen))
        return;
    QScreen *fallback = QGuiApplication::primaryScreen();
    if (fallback == screen) {
        fallback = nullptr;
        for (QScreen *other : QGuiApplication::screens())
            if (other != screen && !fallback)
                fallback = other;
    }
    if (!fallback)
        return;
    moveToScreen(fallback);
    m_windowPos = fallback->availableGeometry().topLeft();
    showAsWindow();
}

void Form1::setStaysOnTop(bool onTop)
{
    if (onTop == windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // A window's new flags take a new native window: shown again as it was,
    // with its title, its shape and its place.
    const bool shown = isVisible();
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    move(at);
    if (shown)
        show();
}

void Form1::setChromaKey(const QColor &color)
{
    if (color == m_chromaKey)
        return;
    m_chromaKey = color;
    update();
}

QColor Form1::surroundColor() const
{
    if (m_chromaKey.isValid())
        return m_chromaKey;
    // The colour of the board's own frame: the corner of its face.
    return m_face.isNull() ? WindowGrey : m_face.pixelColor(0, 0);
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A fare cell's double-click is its settings dialog, not the board's.
    if (event->button() == Qt::LeftButton
        && !qobject_cast<controls::DegitControl *>(childAt(event->position().toPoint())))
        toggleFullScreen();
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        toggleFullScreen();
    else
        QWidget::keyPressEvent(event);
}

} // namespace board
