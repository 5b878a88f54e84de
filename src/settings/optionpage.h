#pragma once

#include <QGroupBox>

class QStackedWidget;

namespace settings {

// One page frame Frame1(i) of the options dialog, in the stack of pages.
class OptionPage : public QGroupBox
{
    Q_OBJECT
public:
    // The page joins the stack while still empty: the stack shows its first
    // page at once, and showing lays a page out, which costs nothing yet.
    OptionPage(QStackedWidget *stack, int index, const QString &title);
};

} // namespace settings
