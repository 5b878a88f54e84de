/*
 * Creates the layouts and small controls of the pages with common margins and widths. column()
 * installs its layout on the parent at once, while row() returns a layout without a parent, which
 * the caller has to add to another one.
 */
#include "pagebuilders.h"

namespace settings::pages {

QVBoxLayout *column(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    return v;
}

QHBoxLayout *row()
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    return h;
}

QPushButton *ellipsisButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(28);
    return b;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QComboBox *dropDown(QWidget *parent, const QStringList &items, int selected)
{
    auto *c = new QComboBox(parent);
    c->setEditable(false);
    c->addItems(items);
    // With -1 nothing is selected.
    c->setCurrentIndex(selected);
    return c;
}

} // namespace settings::pages
