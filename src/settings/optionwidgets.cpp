/*
 * Draws and lays out the option pages' special controls, and sets option buttons from stored
 * flags. The wrapping controls keep the caption as the button's normal text but paint it
 * themselves, and WrapRadioButton measures and paints through the same textRect(), so its height
 * fits what is drawn. BlankRoomRow and BarredNote take over widgets made elsewhere, become their
 * parent and place them by hand without a layout. Their placement therefore has to run again when
 * the size changes, and for BlankRoomRow also when font or style does.
 */
#include "optionwidgets.h"

#include "host/wincolor.h"
#include "optiontexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace settings {

void setOptionChecked(QAbstractButton *option, bool selected)
{
    // A null button is ignored, and an unchanged state returns before any handler runs.
    if (!option || option->isChecked() == selected)
        return;
    if (selected) {
        option->setChecked(true);
        return;
    }
    QButtonGroup *group = option->group();
    const bool exclusive = group && group->exclusive();
    const bool autoExclusive = option->autoExclusive();
    // Qt refuses to uncheck the selected button of an exclusive group, or of auto-exclusive
    // siblings when there is no group, so both rules are lifted for the one call. Handlers of
    // toggled() run while they are lifted and must not rely on exclusivity.
    if (exclusive)
        group->setExclusive(false);
    option->setAutoExclusive(false);
    option->setChecked(false);
    // Both rules return to what they were; a group that was not exclusive before stays so.
    option->setAutoExclusive(autoExclusive);
    if (exclusive)
        group->setExclusive(true);
}

ColorButton::ColorButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ColorButton::setColor(quint32 bgr)
{
    // The top byte carries no colour. Without the mask 0x010000FF and 0x000000FF, the same red,
    // would count as a change and color() would return the stray byte.
    bgr &= 0x00FFFFFF;
    if (bgr == m_color)
        return;
    m_color = bgr;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A one-pixel outline covers one pixel more than its rectangle to the right and below, so a 36
    // by 20 button needs 35 by 19 to keep the border inside.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), host::fromWinColor(m_color));
    p.setPen(isDown() ? Qt::black : palette().color(QPalette::Dark));
    p.drawRect(r);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

WrapPushButton::WrapPushButton(const QString &caption, QWidget *parent) : QPushButton(parent)
{
    // The caption is kept as the button's text; it is drawn wrapped below.
    setText(caption);
    // A push button is not checkable by default, and setChecked() would then do nothing.
    setCheckable(true);
}

void WrapPushButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws only the button's frame and background; with the text left in, it would draw
    // the caption a second time, unwrapped.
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

// The single source of the caption's place, for both measuring and painting. With an indicator of
// 13 and a spacing of 6 the text starts at 21, which leaves 339 of a width of 360. The width is
// kept at 1 or more, and the height of 10000 is just room for the wrapped lines.
QRect WrapRadioButton::textRect(int width) const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this);
    const int left = indicator + spacing + 2;
    const QRect bound = fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - left), 10000), Qt::TextWordWrap, text());
    return {left, 1, qMax(1, width - left), bound.height()};
}

QSize WrapRadioButton::sizeHint() const
{
    // A short caption keeps its natural width; one that would need 700 is laid out at 480 and
    // wraps.
    const int w = qMin(QRadioButton::sizeHint().width(), 480);
    return {w, heightForWidth(w)};
}

QSize WrapRadioButton::minimumSizeHint() const
{
    return {360, heightForWidth(360)};
}

int WrapRadioButton::heightForWidth(int width) const
{
    // One pixel above the text, where textRect() starts, and one below.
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
    // Centres the indicator on the first text line, not on the whole button: a line height of 19
    // and an indicator of 13 put it at y = 4.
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

// Takes the caption and the overlays as children, so they are destroyed with the row. The order of
// the overlays decides which blank run each one covers.
BlankRoomRow::BlankRoomRow(QWidget *caption, const QList<QWidget *> &overlays, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_overlays(overlays)
{
    m_caption->setParent(this);
    for (QWidget *w : m_overlays) {
        w->setParent(this);
        // Keeps the list above the caption, which would otherwise be able to hide it and take its
        // clicks.
        w->raise();
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

static QString captionText(const QWidget *caption)
{
    if (auto *box = qobject_cast<const QAbstractButton *>(caption))
        return box->text();
    if (auto *label = qobject_cast<const QLabel *>(caption))
        return label->text();
    return {};
}

// Where the caption's text starts, in the caption's own coordinates.
static int textOrigin(const QWidget *caption)
{
    // Asks the style where the contents begin, right of the check mark. Other kinds of button have
    // text in captionText() but start at 0 here.
    if (auto *box = qobject_cast<const QCheckBox *>(caption)) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).left();
    }
    // A label's indent is -1 until it is set, which counts as no shift.
    if (auto *label = qobject_cast<const QLabel *>(caption))
        return label->contentsRect().left() + qMax(0, label->indent());
    return 0;
}

// The caption alone sets the width, since the overlays lie within it; the tallest widget sets the
// height.
QSize BlankRoomRow::sizeHint() const
{
    QSize s = m_caption->sizeHint();
    for (const QWidget *w : m_overlays)
        s.setHeight(qMax(s.height(), w->sizeHint().height()));
    return s;
}

void BlankRoomRow::resizeEvent(QResizeEvent *)
{
    placeOverlays();
}

bool BlankRoomRow::event(QEvent *e)
{
    // These events can change the text widths without a resize, and the lists would then stand
    // beside their blanks.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::Show)
        placeOverlays();
    return QWidget::event(e);
}

void BlankRoomRow::placeOverlays()
{
    // The caption gets at least its hinted width, even in a narrower row, so its text is not
    // squeezed.
    m_caption->setGeometry(0, 0, qMax(width(), m_caption->sizeHint().width()), height());
    const QString text = captionText(m_caption);
    const QList<BlankRun> runs = blankRuns(text);
    const QFontMetrics fm = m_caption->fontMetrics();
    const int origin = textOrigin(m_caption);
    // Stops at the shorter list: an overlay without a run is not placed, and a run without an
    // overlay stays blank.
    for (qsizetype k = 0; k < m_overlays.size() && k < runs.size(); ++k) {
        // With the origin at 20, 100 pixels of text before the run and a run 60 wide, the list
        // gets x = 122 and width 56: two pixels free on each side, and never narrower than 10.
        const int x = origin + fm.horizontalAdvance(text.left(runs[k].start));
        const int w = fm.horizontalAdvance(text.mid(runs[k].start, runs[k].length));
        const int h = m_overlays[k]->sizeHint().height();
        m_overlays[k]->setGeometry(x + 2, (height() - h) / 2, qMax(10, w - 4), h);
    }
}

BarredNote::BarredNote(QLabel *bar, QLabel *note, QWidget *parent) : QWidget(parent), m_bar(bar), m_note(note)
{
    m_bar->setParent(this);
    m_note->setParent(this);
    m_note->setWordWrap(true);
    // Top alignment puts the first line where resizeEvent() lays the bar; centred text would drift
    // off it in a taller widget.
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setAttribute(Qt::WA_TranslucentBackground);
    // A label does not fill its background by default. The bar's colour is the Window colour of
    // its palette, which the caller sets.
    m_bar->setAutoFillBackground(true);
    m_bar->lower();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize BarredNote::sizeHint() const
{
    return {400, heightForWidth(400)};
}

int BarredNote::heightForWidth(int width) const
{
    // The bar lies behind the first line and adds no height.
    return m_note->heightForWidth(width);
}

void BarredNote::resizeEvent(QResizeEvent *)
{
    m_note->setGeometry(rect());
    m_bar->setGeometry(0, m_note->contentsRect().top(), width(), m_note->fontMetrics().height());
}

} // namespace settings
