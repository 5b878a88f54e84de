#pragma once

#include <QImage>
#include <QWidget>

namespace plugin {

// The ticket preview area: a borderless white picture area whose drawing
// lives in a persistent image, so that it survives every repaint.
class SeirikenPreview : public QWidget
{
    Q_OBJECT

public:
    explicit SeirikenPreview(QWidget *parent = nullptr);

    // The persistent image, the size of the area; draw into it, then update().
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    // Clears the persistent image to the white background.
    void clear();

signals:
    // The right mouse button (and no other) was pressed on the area.
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};

} // namespace plugin
