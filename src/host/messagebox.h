#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace host {

enum class MsgIcon { None, Information, Question, Error, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// Every handler reports its failures and asks its questions through this
// service, so that tests can read the boxes and answer them.
class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual MsgAnswer show(QWidget *owner, const QString &text, const QString &title,
                           MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok) = 0;
};

// Modal boxes on screen.
class QtMessageBoxService : public MessageBoxService
{
public:
    MsgAnswer show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                   MsgButtons buttons) override;
};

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
    };

    MsgAnswer show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                   MsgButtons buttons) override;

    void scriptAnswers(const QList<MsgAnswer> &answers) { m_answers = answers; }
    const QList<Box> &boxes() const { return m_boxes; }
    Box last() const { return m_boxes.isEmpty() ? Box{} : m_boxes.last(); }
    void clear() { m_boxes.clear(); }

private:
    QList<Box> m_boxes;
    QList<MsgAnswer> m_answers;
};

} // namespace host
