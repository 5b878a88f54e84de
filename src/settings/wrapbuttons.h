#pragma once

#include <QPushButton>
#include <QRadioButton>

namespace settings {

// A push-style option button whose caption wraps inside the button.
class WrapPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit WrapPushButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// An option button whose long caption wraps to the width it is given.
class WrapRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit WrapRadioButton(const QString &caption, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QRect textRect(int width) const;
};

} // namespace settings
