/*
 * Gives the dialog typed access to the panel page without exposing its widgets. Backlight
 * arguments run from 0 to 2 for OFF, ON1 and ON2. PanelSettings carries the stored controls
 * through save() and restore(), while the board's view has its own getter and setter.
 */
#pragma once

#include "controlarray.h"
#include "optionpage.h"

#include <QColor>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace board {
struct BoardView;
}

namespace settings {

class BoardViewBox;
class ColorButton;
class FoldingFrames;
class OptionPickers;
class Restore;
struct PanelSettings;

// Page 1: the board's ticket-number labels, its panel picture per backlight
// state, and its view (scale, screen).
class PanelPage : public OptionPage
{
    Q_OBJECT
public:
    // Keeps references to both helpers, so they must outlive the page.
    PanelPage(QStackedWidget *stack, OptionPickers &pickers, FoldingFrames &folds);

    bool showSeiriLabels() const; // Check1
    int seiriNumMode() const; // Combo2 index
    bool seiriZeroPad() const; // Check2
    QColor seiriLabelColor(int backlight) const; // Command5(0 … 2)
    bool individualPanels() const; // Option3(1)
    bool userPanelChosen(int backlight) const; // Option3(6), (2), (5)
    QString userPanelPath(int backlight) const; // txtSelectPanel(0 … 2)
    board::BoardView boardViewChoice() const;

    void setShowSeiriLabels(bool shown);
    void setSeiriLabelColor(int backlight, const QColor &color);
    void setBoardViewChoice(const board::BoardView &view);

    void save(PanelSettings &p) const;
    void restore(Restore &r, const PanelSettings &p);

private:
    // The builders assign the control members below and have to run before anything that reads
    // them.
    QVBoxLayout *buildLabelColumn();
    QWidget *buildPanelFrame();
    QWidget *buildPictureFrame(QWidget *panel, int index);
    QWidget *buildPanelNote();
    void connectPickers();
    void Command6_Click(int index);
    void AddComboItem();

    // Enabling rules, run on the user's change and on a restored change.
    void check1Rule();
    void option3Rule();

    OptionPickers &m_pickers;
    FoldingFrames &m_folds;

    // These pointers have no initial value; the constructor's builders set them, and the widgets
    // belong to their Qt parents.
    QCheckBox *Check1;
    QGroupBox *Frame3;
    QLabel *Label15;
    ControlArray<ColorButton> Command5;
    QComboBox *Combo2;
    QCheckBox *Check2;
    // Indices 0 and 1 are the master choice, 2 to 7 the pairs of the three picture frames.
    ControlArray<QRadioButton> Option3;
    ControlArray<QGroupBox> Frame6;
    ControlArray<QLineEdit> txtSelectPanel;
    ControlArray<QPushButton> Command6;
    // Only index 1 is filled, so a loop from 0 would not suit it.
    ControlArray<QLabel> Label5;
    QLabel *Label12;
    BoardViewBox *m_boardView;
};

} // namespace settings
