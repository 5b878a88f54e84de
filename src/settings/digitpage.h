#pragma once

#include "controlarray.h"
#include "optionchoices.h"
#include "optionpage.h"

#include <QColor>

class QCheckBox;
class QComboBox;
class QLabel;

namespace controls {
class K_Degit;
}

namespace settings {

class ColorButton;
class OptionPickers;
class Restore;
struct DigitSettings;

// Page 2: the fare cells' colours with their preview, and the cells that
// show information instead of the fare.
class DigitPage : public OptionPage
{
    Q_OBJECT
public:
    DigitPage(QStackedWidget *stack, OptionPickers &pickers);

    QColor digitBackColor() const; // Command8(0)
    QColor digitBaseForeColor() const; // Command8(1)
    QColor digitForeColor() const; // Command8(2)
    InformationDigits informationDigitChoices() const;

    void save(DigitSettings &d) const;
    // Ends with the preview taking the restored colours.
    void restore(Restore &r, const DigitSettings &d);

private:
    QWidget *buildColorFrame();
    QWidget *buildInformationFrame();
    void connectPickers();
    void Command8_Click(int index);
    void updatePreviewColors();
    // The enabling rule of one information row, run on the user's change
    // and on a restored change.
    void check3Rule(int index);

    OptionPickers &m_pickers;

    ControlArray<ColorButton> Command8;
    controls::K_Degit *K_Degit1;
    ControlArray<QCheckBox> Check3;
    ControlArray<QComboBox> Combo4;
    QLabel *Label7;
};

} // namespace settings
