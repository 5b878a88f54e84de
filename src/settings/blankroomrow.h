#pragma once

#include <QList>
#include <QWidget>

namespace settings {

// A caption (check box or label) with blank room in its text, and the lists
// laid over that room: list k covers the k-th run of blanks.
class BlankRoomRow : public QWidget
{
    Q_OBJECT
public:
    BlankRoomRow(QWidget *caption, const QList<QWidget *> &overlays, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;

private:
    void placeOverlays();
    QWidget *m_caption;
    QList<QWidget *> m_overlays;
};

} // namespace settings
