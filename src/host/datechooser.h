#pragma once

#include "choosers.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace host {

// The date chooser behind Call_dlg111: a calendar with OK and キャンセル.
class DateChooserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DateChooserDialog(QWidget *owner, QDate start);
    QDate selectedDate() const;
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar;
};

// Starts at the date in `date` when it is a real date, else at today. On OK
// fills year, month, day and day of week (0 = Sunday) and returns 1.
int runDateChooser(QWidget *owner, SystemTime &date);

// The record for a date (time fields 0).
SystemTime systemTimeFromDate(QDate date);

} // namespace host
