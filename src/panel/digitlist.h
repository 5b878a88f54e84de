#pragma once

#include <QListWidget>

namespace panel {

// A route or section digit list, "0" to "9", of which less than one row shows.
// The wheel moves it one digit per notch (the list's own step would be a page,
// and a page here is no row at all); an arrow key chooses the next or the
// previous digit, which counts as a choice as a click does.
class DigitList : public QListWidget
{
    Q_OBJECT

public:
    explicit DigitList(QWidget *parent = nullptr);

signals:
    void chosenByKey();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_wheelRest = 0; // a fine wheel's eighths of a degree short of a notch
};

} // namespace panel
