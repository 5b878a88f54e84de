/*
 * Answers message boxes from a script; show() goes through showWithDetails() with empty details,
 * so both kinds land in one list in call order.
 */
#include "support/messagebox.h"

namespace host {

MsgAnswer RecordingMessageBoxService::show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                                           MsgButtons buttons)
{
    return showWithDetails(owner, text, title, icon, buttons, QString());
}

MsgAnswer RecordingMessageBoxService::showWithDetails(QWidget *owner, const QString &text, const QString &title,
                                                      MsgIcon icon, MsgButtons buttons, const QString &details)
{
    m_boxes.append({text, title, icon, buttons, owner, details});
    // An OK-only box uses up no scripted answer.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return m_answers.isEmpty() ? MsgAnswer::Yes : m_answers.takeFirst();
}

} // namespace host
