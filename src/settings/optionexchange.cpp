/*
 * Translates between option controls and the numbers or code page 932 bytes kept in the settings
 * blocks. The free functions read a control, and the Restore steps write one back. Those steps
 * share the flag m_ok: check() and list() can clear it, and each step tests it before touching its
 * control.
 */
#include "optionexchange.h"

#include "colorbutton.h"
#include "host/cp932.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace settings {

qint16 checkState(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}
qint16 optionState(const QAbstractButton *option)
{
    return option->isChecked() ? -1 : 0;
}
qint16 listIndex(const QComboBox *list)
{
    return qint16(list->currentIndex());
}
qint32 colorOf(const ColorButton *button)
{
    return qint32(button->color());
}
QByteArray bytesOf(const QLineEdit *field)
{
    return host::toCp932(field->text());
}

void setOptionChecked(QAbstractButton *option, bool selected)
{
    if (!option || option->isChecked() == selected)
        return;
    if (selected) {
        option->setChecked(true);
        return;
    }
    // Qt will not uncheck the selected button of an exclusive set, so both kinds of exclusivity
    // are lifted for the change and then put back as found.
    QButtonGroup *group = option->group();
    const bool exclusive = group && group->exclusive();
    const bool autoExclusive = option->autoExclusive();
    if (exclusive)
        group->setExclusive(false);
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(autoExclusive);
    if (exclusive)
        group->setExclusive(true);
}

void Restore::check(QCheckBox *box, qint16 state)
{
    if (!m_ok)
        return;
    if (state != 0 && state != 1) {
        m_ok = false;
        return;
    }
    box->setChecked(state == 1);
}

void Restore::option(QAbstractButton *option, qint16 state)
{
    if (m_ok)
        setOptionChecked(option, state != 0);
}

void Restore::list(QComboBox *list, qint16 index)
{
    if (!m_ok)
        return;
    // With 150 entries the accepted range is -1 to 149, where -1 selects no row.
    if (index < -1 || index >= list->count()) {
        m_ok = false;
        return;
    }
    list->setCurrentIndex(index);
}

void Restore::color(ColorButton *button, qint32 color)
{
    if (m_ok)
        button->setColor(quint32(color));
}

void Restore::text(QLineEdit *field, const QByteArray &bytes)
{
    if (m_ok)
        field->setText(host::fromCp932(bytes));
}

void Restore::caption(QLabel *label, const QByteArray &bytes)
{
    if (m_ok)
        label->setText(host::fromCp932(bytes));
}

} // namespace settings
