/*
 * Shows and hides the frames it is given, holding back a showing while the dialog is invisible;
 * foldAll and restore match frames by list position.
 */
#include "foldingframes.h"

#include <QWidget>

#include <utility>

namespace settings {

void FoldingFrames::unfold(QWidget *frame, bool shown)
{
    if (!m_frames.contains(frame))
        m_frames.append(frame);
    m_pending.removeAll(frame);
    if (shown && !m_dialog.isVisible())
        m_pending.append(frame);
    else
        frame->setVisible(shown);
}

void FoldingFrames::showPending()
{
    for (QWidget *frame : std::exchange(m_pending, {}))
        frame->setVisible(true);
}

QList<bool> FoldingFrames::foldAll()
{
    QList<bool> shown;
    for (QWidget *frame : std::as_const(m_frames)) {
        // Asks isHidden, because isVisible is false for every frame while the dialog itself is
        // hidden.
        shown.append(!frame->isHidden());
        frame->setVisible(false);
    }
    return shown;
}

void FoldingFrames::restore(const QList<bool> &shown)
{
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        m_frames[i]->setVisible(shown[i]);
}

} // namespace settings
