#include "owner.h"

#include "board/mdl274_000.h"
#include "panel/setprop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace app {
namespace {

QRect screenOf(const QWidget &w)
{
    return (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->geometry();
}

// Puts a window's frame at the bottom-right corner of its screen.
void moveToBottomRight(QWidget &w)
{
    const QRect screen = screenOf(w);
    const QSize frame = w.frameGeometry().size();
    w.move(screen.left() + screen.width() - frame.width(), screen.top() + screen.height() - frame.height());
}

// A window manager adds the panel's frame only after it is shown, so the
// corner is taken once more as soon as the frame is known.
class CornerOnceFramed : public QObject
{
public:
    explicit CornerOnceFramed(QWidget &window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (watched == &m_window && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)
            && m_window.frameGeometry().size() != m_window.size()) {
            m_window.removeEventFilter(this);
            moveToBottomRight(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
};

} // namespace

Owner::Owner(const Platform &platform)
    : data(platform.boxes), board(platform.boxes),
      panel(panel::frmCtl::Services{data, board, platform.options, platform.sound, platform.boxes, platform.pause,
                                          platform.tickets}),
      m_p(platform)
{
    board.setPanelWindow(&panel);
}

void Owner::start()
{
    board::ResetAllCells(board);
    panel.Load();
    panel::SetDefaults(m_p.options, board, panel);

    panel.show();
    panel.raise();
    board.move(0, 0);
    moveToBottomRight(panel);
    new CornerOnceFramed(panel);

    board.applyShape();
    board.show();
    board.update();
}

} // namespace app
