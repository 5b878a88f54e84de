#pragma once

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
    virtual MsgAnswer show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon = MsgIcon::None,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
    // The same box with a longer explanation behind its details button.
    virtual MsgAnswer showWithDetails(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                                      MsgButtons buttons, const QString &details)
    {
        Q_UNUSED(details);
        return show(owner, text, title, icon, buttons);
    }
};

// Modal boxes on screen.
class QtMessageBoxService : public MessageBoxService
{
public:
    MsgAnswer show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                   MsgButtons buttons) override;
    MsgAnswer showWithDetails(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                              MsgButtons buttons, const QString &details) override;
};

} // namespace host
