#pragma once

#include "controlarray.h"
#include "controls/modes.h"
#include "optionpage.h"

#include <QColor>

class QCheckBox;
class QComboBox;

namespace settings {

class ColorButton;
class OptionPickers;
class Restore;
struct StopNameSettings;

// Page 3: the stop-name display's colours and fonts, and its "次は".
class StopNamePage : public OptionPage
{
    Q_OBJECT
public:
    StopNamePage(QStackedWidget *stack, OptionPickers &pickers);

    QColor chimeiBackColor() const; // Command9(0)
    QColor chimeiForeColor() const; // Command9(1)
    controls::FontMode chimeiFontMode() const; // Combo3 index, -1 for none
    bool chimeiBold() const; // Check4
    controls::TsugiwaMode tsugiwaMode() const; // Combo6 index, -1 for none
    QColor tsugiwaColor() const; // Command9(2)
    controls::TsugiwaFontMode tsugiwaFontMode() const; // Combo5 index, -1 for none
    bool tsugiwaBold() const; // Check5

    void save(StopNameSettings &n) const;
    void restore(Restore &r, const StopNameSettings &n);

private:
    QWidget *buildNameFrame();
    QWidget *buildTsugiwaFrame();

    ControlArray<ColorButton> Command9;
    QComboBox *Combo3;
    QCheckBox *Check4;
    QComboBox *Combo6;
    QComboBox *Combo5;
    QCheckBox *Check5;
};

} // namespace settings
