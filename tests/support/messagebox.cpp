#include "support/messagebox.h"

namespace host {

MsgAnswer RecordingMessageBoxService::show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                                           MsgButtons buttons)
{
    m_boxes.append({text, title, icon, buttons, owner});
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return m_answers.isEmpty() ? MsgAnswer::Yes : m_answers.takeFirst();
}

} // namespace host
