#pragma once

#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <QList>

class QAbstractButton;
class QLabel;

namespace settings {

// Sets an option button the way a stored flag restores it: selecting one
// unselects the others of its group, and unselecting the selected one leaves
// its group with none selected (as a settings file of zeros does), which Qt
// on its own refuses. Either way the button's change handlers run when its
// state changes.
void setOptionChecked(QAbstractButton *option, bool selected);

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
