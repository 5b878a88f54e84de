/*
 * Stacks a see-through, word-wrapped label over a coloured one and takes its height from the
 * wrapped text at the given width.
 */
#include "barrednote.h"

#include <QLabel>

namespace settings {

BarredNote::BarredNote(QLabel *bar, QLabel *note, QWidget *parent) : QWidget(parent), m_bar(bar), m_note(note)
{
    m_bar->setParent(this);
    m_note->setParent(this);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setAttribute(Qt::WA_TranslucentBackground);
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
    return m_note->heightForWidth(width);
}

// The note fills the widget, so its contents top also holds for the bar. With the text aligned to
// the top, one font height covers just the first line.
void BarredNote::resizeEvent(QResizeEvent *)
{
    m_note->setGeometry(rect());
    m_bar->setGeometry(0, m_note->contentsRect().top(), width(), m_note->fontMetrics().height());
}

} // namespace settings
