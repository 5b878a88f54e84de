/*
 * Lets the user pick a day on a modal calendar and hands it back as a SystemTime. runDateChooser
 * turns the incoming record into a start date, runs the dialog and overwrites the record only
 * after an accept.
 */
#include "datechooser.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace host {

DateChooserDialog::DateChooserDialog(QWidget *owner, QDate start)
    : QDialog(owner), m_calendar(new QCalendarWidget(this))
{
    setWindowTitle(QStringLiteral("日付選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_calendar->setSelectedDate(start);
    m_calendar->setGridVisible(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click or Enter on a day accepts the dialog just as OK does.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(buttons);
}

QDate DateChooserDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

SystemTime systemTimeFromDate(QDate date)
{
    SystemTime t;
    t.wYear = quint16(date.year());
    t.wMonth = quint16(date.month());
    t.wDay = quint16(date.day());
    // The remainder turns Sunday's 7 into 0 and leaves Monday to Saturday at 1 to 6.
    t.wDayOfWeek = quint16(date.dayOfWeek() % 7); // Qt counts Monday 1 … Sunday 7
    return t;
}

int runDateChooser(QWidget *owner, SystemTime &date)
{
    // A record still at its zero defaults has month 0, so the date is invalid and the calendar
    // opens at today.
    QDate start(date.wYear, date.wMonth, date.wDay);
    if (!start.isValid())
        start = QDate::currentDate();
    DateChooserDialog dialog(owner, start);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    date = systemTimeFromDate(dialog.selectedDate());
    return 1;
}

} // namespace host
