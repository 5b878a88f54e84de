// The fare table editor's windows: opened from the options dialog, from the
// control panel and from the command line; a saved route that is on the
// board set again on request; unsaved tables asked about before the exit.

#include "owner.h"

#include "editor/fareeditor.h"
#include "host/messagebox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace app {
namespace {

const QString EditorTitle = QStringLiteral("運賃データの編集");

// Before the panel's close query: every editor asks about its unsaved
// changes, and a キャンセル keeps the program running.
class EditorsFirst : public QObject
{
public:
    EditorsFirst(QWidget &panel, QList<QPointer<editor::FareEditor>> &editors)
        : QObject(&panel), m_panel(panel), m_editors(editors)
    {
        panel.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_panel || event->type() != QEvent::Close)
            return false;
        for (const QPointer<editor::FareEditor> &e : m_editors) {
            if (e && e->isVisible() && !e->close()) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QWidget &m_panel;
    QList<QPointer<editor::FareEditor>> &m_editors;
};

// Below the board and beside the control panel, so that both stay in sight
// when the route is set again after a save; as much of the window as the
// screen leaves room for there.
void placeBesideBoard(QWidget &window, const QRect &board, const QRect &panel)
{
    const QScreen *screen = QGuiApplication::screenAt(board.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    QRect room(QPoint(std::max(free.left(), board.left()), board.bottom() + 8), free.bottomRight());
    if (room.intersects(panel)) {
        if (panel.left() - 8 - room.left() >= 500)
            room.setRight(panel.left() - 8);
        else
            room.setBottom(panel.top() - 8);
    }
    if (room.width() < 500 || room.height() < 200)
        return; // no room: where the window system puts it
    window.resize(std::min(window.width(), room.width()), std::min(window.height(), room.height()));
    window.move(room.topLeft());
}

} // namespace

void Owner::wireFareEditor()
{
    new EditorsFirst(panel, m_editors);
    panel.editRoute = [this] {
        if (data.RowCount == 0) {
            boxes.show(&panel, QStringLiteral("系統が設定されていません。先に系統を設定してください。"), EditorTitle,
                       host::MsgIcon::Information, host::MsgButtons::Ok);
            return;
        }
        openFareEditor(route::fareFilePath(optionsReader.fareFolder(), data.RouteNo));
    };
    QObject::connect(&options, &settings::frmOption::fareDataEditRequested, &options, [this] {
        const QChar nul(u'\0');
        const QString filter = QStringLiteral("運賃データ (*.hy3)") + nul + QStringLiteral("*.hy3") + nul + nul;
        const QString path = choosers.Qv3FileDlg(&options, 0, filter, optionsReader.fareFolder(),
                                                 QStringLiteral("編集する運賃データの選択"));
        // Beside the modal options dialog, as a window of its own that it does not block.
        if (!path.isEmpty())
            openFareEditor(path, &options);
    });
}

editor::FareEditor *Owner::openFareEditor(const QString &path, QWidget *parent)
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const QPointer<editor::FareEditor> &e : m_editors) {
        if (e && e->filePath() == wanted) {
            e->show();
            e->raise();
            e->activateWindow();
            return e;
        }
    }
    auto *e = new editor::FareEditor(boxes, parent);
    e->setWindowFlag(Qt::Window);
    e->setAttribute(Qt::WA_DeleteOnClose);
    if (!e->openFile(path)) {
        delete e;
        return nullptr;
    }
    QObject::connect(e, &editor::FareEditor::saved, e, [this, e](const QString &saved) { offerRouteReload(e, saved); });
    m_editors.removeAll(nullptr);
    m_editors << e;
    placeBesideBoard(*e, board.frameGeometry(), panel.frameGeometry());
    e->show();
    e->raise();
    e->activateWindow();
    return e;
}

void Owner::offerRouteReload(QWidget *owner, const QString &savedPath)
{
    if (data.RowCount == 0)
        return;
    const QFileInfo onBoard(route::fareFilePath(optionsReader.fareFolder(), data.RouteNo));
    if (onBoard.canonicalFilePath() != QFileInfo(savedPath).canonicalFilePath())
        return;
    const QString text =
        QStringLiteral("保存した運賃データは運賃表示器に設定中の系統%1です。\n系統を設定し直して表示に反映しますか？")
            .arg(data.RouteNo);
    if (boxes.show(owner, text, EditorTitle, host::MsgIcon::Question, host::MsgButtons::YesNo) == host::MsgAnswer::Yes)
        panel.setRouteAgain();
}

void Owner::offerEditImported(QWidget *owner, const QString &farePath, const QString &routeNo)
{
    const QString text = QStringLiteral("取り込んだ系統%1の運賃データを運賃データの編集で開きますか？").arg(routeNo);
    if (boxes.show(owner, text, EditorTitle, host::MsgIcon::Question, host::MsgButtons::YesNo) != host::MsgAnswer::Yes)
        return;
    // Beside the options, as from 編集...: the import dialog's closing must not take the editor with it.
    openFareEditor(farePath, &options);
}

void Owner::closeFareEditors()
{
    for (const QPointer<editor::FareEditor> &e : std::exchange(m_editors, {}))
        delete e.data();
}

} // namespace app
