#pragma once

#include <QWidget>

class QLabel;

namespace settings {

// A note with a coloured bar (its own label, without caption) behind its first
// line.
class BarredNote : public QWidget
{
    Q_OBJECT
public:
    BarredNote(QLabel *bar, QLabel *note, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QLabel *m_bar;
    QLabel *m_note;
};

} // namespace settings
