#pragma once

#include "host/messagebox.h"

#include <QList>

namespace host {

// Records each box and answers Yes/No questions from a script (Yes when the
// script has run out); an OK-only box is answered OK.
class RecordingMessageBoxService : public MessageBoxService
{
public:
    struct Box
    {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
        QWidget *owner;
        QString details;
    };

    MsgAnswer show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                   MsgButtons buttons) override;
    MsgAnswer showWithDetails(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                              MsgButtons buttons, const QString &details) override;

    void scriptAnswers(const QList<MsgAnswer> &answers) { m_answers = answers; }
    const QList<Box> &boxes() const { return m_boxes; }
    Box last() const { return m_boxes.isEmpty() ? Box{} : m_boxes.last(); }
    void clear() { m_boxes.clear(); }

private:
    QList<Box> m_boxes;
    QList<MsgAnswer> m_answers;
};

} // namespace host
