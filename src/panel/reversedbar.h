#pragma once

#include <QScrollBar>

namespace panel {

// A horizontal scroll bar whose value runs from `leftValue` at its left end
// down to `rightValue` at its right end (the scroll speed bar goes from 2000
// to 1). The bar itself counts positions from the left.
class ReversedBar : public QScrollBar
{
    Q_OBJECT

public:
    ReversedBar(int leftValue, int rightValue, QWidget *parent = nullptr)
        : QScrollBar(Qt::Horizontal, parent), m_left(leftValue), m_right(rightValue)
    {
        setRange(0, m_left - m_right);
        connect(this, &QScrollBar::valueChanged, this, [this] { emit barValueChanged(barValue()); });
    }

    int barValue() const { return m_left - value(); }
    void setBarValue(int v) { setValue(m_left - qBound(m_right, v, m_left)); }
    int leftValue() const { return m_left; }
    int rightValue() const { return m_right; }

signals:
    void barValueChanged(int value);

private:
    int m_left;
    int m_right;
};

} // namespace panel
