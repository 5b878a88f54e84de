/*
 * Shows modal boxes through QMessageBox and turns the result into a MsgAnswer. show forwards to
 * showWithDetails with an empty details text, so both share one way of building the box.
 */
#include "messagebox.h"

#include <QMessageBox>

namespace host {

MsgAnswer QtMessageBoxService::show(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                                    MsgButtons buttons)
{
    return showWithDetails(owner, text, title, icon, buttons, QString());
}

MsgAnswer QtMessageBoxService::showWithDetails(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                                               MsgButtons buttons, const QString &details)
{
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    // With an empty text QMessageBox adds no details button.
    box.setDetailedText(details);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Whatever ends the box other than Yes, such as Escape, counts as No.
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // The result of exec is ignored here, since closing the box means the same as pressing OK.
    return MsgAnswer::Ok;
}

} // namespace host
