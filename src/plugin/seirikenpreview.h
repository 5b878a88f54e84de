#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace plugin {

// The ticket preview area: a borderless white picture area whose drawing
// lives in a persistent image, so that it survives every repaint. The image
// has the ticket's size; a ticket larger than the panel's room is shown
// scaled down to fit, and the image (the copy, the print) keeps its size.
class SeirikenPreview : public QWidget
{
    Q_OBJECT

public:
    explicit SeirikenPreview(QWidget *parent = nullptr);

    // The persistent image, the ticket's size; draw into it, then update().
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    // Clears the persistent image to the white background, and the notes.
    void clear();

    // The ticket's size: the image's, and the area's up to the room it has.
    void setTicketSize(const QSize &size);
    // What the drawing could not show as asked: a red corner on the area,
    // the reasons in its tooltip. Empty for none.
    void setNotes(const QStringList &notes);
    const QStringList &notes() const { return m_notes; }

    // The largest area the panel has room for.
    static QSize room();

signals:
    // The right mouse button (and no other) was pressed on the area.
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QSize m_ticketSize; // invalid until a ticket's size is set: the image follows the area
    QStringList m_notes;
};

} // namespace plugin
