/*
 * Lays widgets over the blank stretches of a caption's text. The caption is measured with its own
 * font and style, so placeOverlays runs again whenever the size, font or style changes or the row
 * is shown.
 */
#include "blankroomrow.h"

#include "optiontexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QStyleOptionButton>

namespace settings {

BlankRoomRow::BlankRoomRow(QWidget *caption, const QList<QWidget *> &overlays, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_overlays(overlays)
{
    m_caption->setParent(this);
    for (QWidget *w : m_overlays) {
        w->setParent(this);
        // Without this the caption could cover the overlays, being a sibling in the same place.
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
    if (auto *box = qobject_cast<const QCheckBox *>(caption)) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).left();
    }
    // A label without a set indent reports -1, which counts as 0 here.
    if (auto *label = qobject_cast<const QLabel *>(caption))
        return label->contentsRect().left() + qMax(0, label->indent());
    return 0;
}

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
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::Show)
        placeOverlays();
    return QWidget::event(e);
}

void BlankRoomRow::placeOverlays()
{
    // The caption keeps at least its preferred width, even when the row is narrower.
    m_caption->setGeometry(0, 0, qMax(width(), m_caption->sizeHint().width()), height());
    const QString text = captionText(m_caption);
    const QList<BlankRun> runs = blankRuns(text);
    const QFontMetrics fm = m_caption->fontMetrics();
    const int origin = textOrigin(m_caption);
    // Stops at the shorter list, so an overlay without a run of its own is not placed.
    for (qsizetype k = 0; k < m_overlays.size() && k < runs.size(); ++k) {
        const int x = origin + fm.horizontalAdvance(text.left(runs[k].start));
        const int w = fm.horizontalAdvance(text.mid(runs[k].start, runs[k].length));
        const int h = m_overlays[k]->sizeHint().height();
        // Leaves 2 pixels free on each side: a run at 100 that is 80 wide gives x = 102 and width
        // 76. A run of 12 would leave 8, so the minimum of 10 applies.
        m_overlays[k]->setGeometry(x + 2, (height() - h) / 2, qMax(10, w - 4), h);
    }
}

} // namespace settings
