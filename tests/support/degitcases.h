#pragma once

// What the two seven-segment digit controls share through their base, tested
// once for both: what a write stores and whether it redraws, the picture
// fixed at the write, the lamp test, the settings dialog, the double-click,
// the members by name and the saved layout. The test of each control derives
// its test class from this one, so these cases run beside its own; where the
// two controls differ, a table holds both expectations, one column each.

#include "controls/degitcontrol.h"

#include <QObject>

#include <memory>

namespace support {

class DegitControlCases : public QObject
{
    Q_OBJECT

protected:
    // The control as it is constructed.
    virtual std::unique_ptr<controls::DegitControl> create() const = 0;
    // Places it as its container does, with 3 positions.
    virtual void place(controls::DegitControl &c) const = 0;
    // The positions as a passenger reads them: a digit, '-' or '·' (only the
    // unlit "8").
    virtual QString shown(controls::DegitControl &c) const = 0;
    // The column of the tables that holds this control's expectation:
    // "K_Degit" or "K_DegitEm".
    virtual const char *column() const = 0;

    std::unique_ptr<controls::DegitControl> placed() const
    {
        auto c = create();
        place(*c);
        return c;
    }

private slots:
    void propertyWrites_data();
    void propertyWrites();
    void zeroModeWaitsForNextRedraw();
    void pictureFixedAtTheWrite_data();
    void pictureFixedAtTheWrite();
    void drawsOncePerShowing();
    void lampTest_data();
    void lampTest();
    void settingsDialog_data();
    void settingsDialog();
    void doubleClickRaisesDblClick_data();
    void doubleClickRaisesDblClick();
    void membersByName();
    void layoutRoundTrip_data();
    void layoutRoundTrip();
    void layoutOmitsDefaultsAndIgnoresCase();

private:
    // The expectation of this control in the column `column()` + `suffix`.
    QByteArray own(const char *suffix = "") const { return QByteArray(column()) + suffix; }
};

} // namespace support
