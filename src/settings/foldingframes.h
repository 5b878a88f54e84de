#pragma once

#include <QList>

class QWidget;

namespace settings {

// The frames that an option folds away (the panel pictures, the ticket
// plug-in and date). Showing a frame polishes every control in it, which a
// hidden dialog (the settings restored at start-up) leaves to its first
// showing.
class FoldingFrames
{
public:
    explicit FoldingFrames(const QWidget &dialog) : m_dialog(dialog) { }

    void unfold(QWidget *frame, bool shown);
    // The dialog is being shown: the frames unfolded meanwhile appear.
    void showPending();
    // Runs `measure` with every frame folded, as the dialog is built, and
    // then puts each back as it was.
    template<class F> void whileFolded(F measure)
    {
        const QList<bool> shown = foldAll();
        measure();
        restore(shown);
    }

private:
    QList<bool> foldAll();
    void restore(const QList<bool> &shown);

    const QWidget &m_dialog;
    QList<QWidget *> m_frames;
    QList<QWidget *> m_pending;
};

} // namespace settings
