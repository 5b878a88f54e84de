#include "digitlist.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace panel {

namespace {
constexpr int Notch = 120; // eighths of a degree in one wheel notch
}

DigitList::DigitList(QWidget *parent) : QListWidget(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void DigitList::wheelEvent(QWheelEvent *event)
{
    m_wheelRest += event->angleDelta().y();
    const int notches = m_wheelRest / Notch;
    m_wheelRest -= notches * Notch;
    // Wheel up shows the lower digits, as a scroll bar's up arrow does; the
    // wheel stops at the last digit rather than at a blank row below it.
    if (notches != 0)
        verticalScrollBar()->setValue(qBound(0, verticalScrollBar()->value() - notches, count() - 1));
    event->accept();
}

void DigitList::keyPressEvent(QKeyEvent *event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentItem() && currentItem()->isSelected())
        emit chosenByKey();
}

} // namespace panel
