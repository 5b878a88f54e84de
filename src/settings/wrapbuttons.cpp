/*
 * Draws two option buttons whose captions wrap over several lines, leaving the frame and the
 * indicator to the widget style. For the radio button, one text rectangle feeds the size hints,
 * heightForWidth() and the painting, so the height a layout reserves is the height the caption
 * needs.
 */
#include "wrapbuttons.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace settings {

WrapPushButton::WrapPushButton(const QString &caption, QWidget *parent) : QPushButton(parent)
{
    // The caption is kept as the button's text; it is drawn wrapped below.
    setText(caption);
    setCheckable(true);
}

void WrapPushButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style would draw the caption too, unwrapped and beneath the wrapped one, so it gets an
    // option without text.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect textArea = rect().adjusted(4, 4, -4, -4);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, text());
}

WrapRadioButton::WrapRadioButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrapRadioButton::textRect(int width) const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this);
    // With an indicator of 13 and a spacing of 6 the text starts at 21, which leaves 339 of a
    // width of 360.
    const int left = indicator + spacing + 2;
    // The height of 10000 leaves room to wrap; qMax() keeps the width positive when the button is
    // narrower than its indicator.
    const QRect bound = fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - left), 10000), Qt::TextWordWrap, text());
    return {left, 1, qMax(1, width - left), bound.height()};
}

QSize WrapRadioButton::sizeHint() const
{
    // A longer caption is held to 480 and gains height instead.
    const int w = qMin(QRadioButton::sizeHint().width(), 480);
    return {w, heightForWidth(w)};
}

QSize WrapRadioButton::minimumSizeHint() const
{
    return {360, heightForWidth(360)};
}

int WrapRadioButton::heightForWidth(int width) const
{
    return textRect(width).height() + 2;
}

void WrapRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const int lineHeight = fontMetrics().height();
    QStyleOptionButton ind = opt;
    // Centres the indicator on the first line, not on the whole caption: a line height of 17 and
    // an indicator of 13 give y = 3.
    ind.rect = QRect(0, 1 + (lineHeight - indicator) / 2, indicator, indicator);
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, ind);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect tr = textRect(width());
    p.drawText(tr, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = tr.adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace settings
