#pragma once

// What the option pages share to copy their controls out to the settings
// file's blocks and back.

#include "settingsfile/mdliniioex.h"

#include <QByteArray>
#include <QtGlobal>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace settings {

class ColorButton;

// Sets an option button the way a stored flag restores it: selecting one
// unselects the others of its group, and unselecting the selected one leaves
// its group with none selected (as a settings file of zeros does), which Qt
// on its own refuses. Either way the button's change handlers run when its
// state changes.
void setOptionChecked(QAbstractButton *option, bool selected);

// A control's state as the settings file stores it.
qint16 checkState(const QCheckBox *box); // 1 checked, 0 not
qint16 optionState(const QAbstractButton *option); // -1 selected, 0 not
qint16 listIndex(const QComboBox *list); // -1 for no row
qint32 colorOf(const ColorButton *button); // 0x00BBGGRR
QByteArray bytesOf(const QLineEdit *field); // code page 932

// The restoring steps: each refuses a value its control cannot take and
// changes the control only when the value differs, so that an unchanged
// control runs none of its handlers. After the first refusal every further
// step does nothing, so what was restored before it stays.
class Restore
{
public:
    bool ok() const { return m_ok; }

    void check(QCheckBox *box, qint16 state);
    void option(QAbstractButton *option, qint16 state);
    void list(QComboBox *list, qint16 index);
    void color(ColorButton *button, qint32 color);
    void text(QLineEdit *field, const QByteArray &bytes);
    void caption(QLabel *label, const QByteArray &bytes);
    template<class F> void step(F f)
    {
        if (m_ok)
            f();
    }

private:
    bool m_ok = true;
};

} // namespace settings
