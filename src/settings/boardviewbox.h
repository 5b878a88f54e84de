#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;

namespace board {
struct BoardView;
}

namespace settings {

class ColorButton;
class OptionPickers;

// The board's view on the page of its look: its scale, the screen it fills,
// whether it stays on top and the colour around it on a full screen. Kept in
// the program's own settings file, not in the fixed settings file.
class BoardViewBox : public QGroupBox
{
    Q_OBJECT
public:
    BoardViewBox(QWidget *page, OptionPickers &pickers);

    board::BoardView choice() const;
    void setChoice(const board::BoardView &view);

private:
    void layOut();
    void listScreens();
    void boardChromaKeyOnRule();

    QComboBox *boardScale;
    QComboBox *boardScreen;
    QCheckBox *boardOnTop;
    QCheckBox *boardChromaKeyOn;
    ColorButton *boardChromaKey;
};

} // namespace settings
