// The windows the panel opens: 設定... (the options dialog), ﾊﾞｰｼﾞｮﾝ (the
// version box) and the close query.

#include "frmctl.h"

#include "host/cp932.h"
#include "host/messagebox.h"
#include "host/osinfo.h"
#include "route/dataio.h"

#include <QCloseEvent>
#include <QDate>
#include <QPushButton>

namespace panel {

// The board's window may be absent, so each use is guarded. It and the panel are disabled only
// while showModal runs.
void frmCtl::Command4_Click()
{
    const HandlerScope scope(*this);
    QWidget *boardWindow = m_s.board.window();
    if (boardWindow)
        boardWindow->setEnabled(false);
    setEnabled(false);
    m_s.options.showModal(this);
    if (boardWindow)
        boardWindow->setEnabled(true);
    setEnabled(true);
    // The name is drawn again with the new display settings; a cleared board
    // stays blank, with no name over its blank cells.
    ++m_boardWrites;
    m_shown.showName(QString());
    // CurrentRow counts from 0 and row() from 1: CurrentRow 4 reads row 5. A row outside the table
    // gives an empty name.
    const int row = m_s.data.CurrentRow + 1;
    if (!Check1->isChecked())
        m_shown.showName(row >= 1 && row <= route::FareTableRows ? m_s.data.row(row).Chimei : QString());
}

QString frmCtl::versionText(const QString &model, int year)
{
    const QString crlf = QStringLiteral("\r\n");
    // The arg call binds to the last literal alone, so a percent sign in the model name is never
    // taken for a place marker.
    return QStringLiteral("機種：") + model + crlf + QStringLiteral("バージョン：4.0.0  ServiceRelease 1") + crlf + crlf
        + QStringLiteral("配布：274 運賃表示器シミュレーター プロジェクト") + crlf
        + QStringLiteral("開発：274 の開発者 2025-%1").arg(year) + crlf;
}

void frmCtl::Command8_Click()
{
    const HandlerScope scope(*this);
    const QString model = host::executableBaseName();
    const QString text = versionText(model, QDate::currentDate().year());
    QWidget *boardWindow = m_s.board.window();
    if (boardWindow)
        boardWindow->setEnabled(false);
    // versionBox is a settable hook; with none set the click shows nothing, yet the board's window
    // is still enabled again.
    if (versionBox)
        versionBox(this, 1, host::toCp932(text));
    if (boardWindow)
        boardWindow->setEnabled(true);
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    const HandlerScope scope(*this);
    if (m_exiting) {
        event->accept();
        return;
    }
    const auto answer =
        m_s.boxes.show(this, QStringLiteral("コルネアを終了しますか？"), QStringLiteral("コルネアの終了確認"),
                       host::MsgIcon::Question, host::MsgButtons::YesNo);
    if (answer != host::MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    // Set before exitSequence runs, so that a further close event reaching the panel from there is
    // accepted at the top, without asking the user twice.
    m_exiting = true;
    event->accept();
    if (exitSequence)
        exitSequence();
}

} // namespace panel
