#pragma once

#include <QPushButton>

namespace settings {

// A flat, captionless button whose background colour is a setting
// (0x00BBGGRR). Clicking it is left to the owner (the colour picker).
class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);
    quint32 color() const { return m_color; }
    void setColor(quint32 bgr);
    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    quint32 m_color = 0;
};

} // namespace settings
