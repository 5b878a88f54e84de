/*
 * Titles a group box, names it after its index and appends it to the stack.
 */
#include "optionpage.h"

#include <QStackedWidget>

namespace settings {

OptionPage::OptionPage(QStackedWidget *stack, int index, const QString &title) : QGroupBox(title, stack)
{
    setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    stack->addWidget(this);
}

} // namespace settings
