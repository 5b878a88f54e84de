#pragma once

// Small builders shared by the files that lay out the dialog's pages.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace settings::pages {

// Names a control as its group addresses it: "Text2(0)", or "Check1".
template<class T> T *named(T *w, const char *name, int index = -1)
{
    w->setObjectName(index < 0 ? QString::fromLatin1(name)
                               : QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    return w;
}

QVBoxLayout *column(QWidget *parent);
QHBoxLayout *row();
QPushButton *ellipsisButton(QWidget *parent);
QLabel *note(const QString &text, QWidget *parent);
QComboBox *dropDown(QWidget *parent, const QStringList &items, int selected);

} // namespace settings::pages
