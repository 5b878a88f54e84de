#include "frmctl.h"

#include "host/messagebox.h"
#include "host/osinfo.h"
#include "route/dataio.h"

#include <QLabel>
#include <QListWidget>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace panel {

void frmCtl::Load()
{
    const QString model = host::executableBaseName();
    if (QWidget *w = m_s.board.window())
        w->setWindowTitle(QStringLiteral("コルネアケーション - 型番:") + model);
    // Each key loses its outer frame to a softly rounded outline.
    for (QPushButton *key : CommandButton1) {
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2, 26, 23), 1, 1);
        key->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    // The strip scrolls as the two read-outs say, from the first start on.
    m_s.board.setScroll(HScroll1[0]->barValue(), HScroll1[1]->barValue());
    m_tape.InitSpeech();
}

frmCtl::HandlerScope::~HandlerScope()
{
    if (--m_ctl.m_handlerDepth == 0 && m_ctl.m_remote)
        m_ctl.m_remote->settled();
}

QString frmCtl::overflowText()
{
    // The late-night doubling that leaves 16 bits, described as the system does.
    return QStringLiteral("オーバーフローしました。");
}

int frmCtl::selectedIndex(const QListWidget *list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void frmCtl::playS1(int soundField)
{
    m_s.sound.PlaySoundFile(m_s.options.soundFile(soundField), QStringLiteral("S1"), false, 0);
}

void frmCtl::routeError(const QString &text)
{
    // A route set from outside is answered with the box's text at once; the
    // box follows, so that no one waits for it to be closed.
    if (m_remoteRouteDepth > 0 && m_remoteRouteDepth == m_handlerDepth) {
        m_remoteRefusal = text;
        QTimer::singleShot(0, this, [this, text] {
            m_s.boxes.show(this, text, route::ApplicationTitle, host::MsgIcon::None, host::MsgButtons::Ok);
        });
        return;
    }
    m_s.boxes.show(this, text, route::ApplicationTitle, host::MsgIcon::None, host::MsgButtons::Ok);
}

void frmCtl::HScroll1_Change(int index)
{
    Label1[size_t(index)]->setText(QString::number(HScroll1[size_t(index)]->barValue()));
    m_s.board.setScroll(HScroll1[0]->barValue(), HScroll1[1]->barValue());
}

} // namespace panel
