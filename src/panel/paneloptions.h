#pragma once

#include "boardsurface/boardsurface.h"
#include "panel/steplogic.h"

#include <QColor>
#include <QString>

namespace panel {

// The backlight, as its three buttons on the panel set it.
enum class Backlight { Off = 0, On1 = 1, On2 = 2 };

// What the control panel reads from the options dialog, at the moment it uses
// it. The options dialog's controls are the settings; this is the one place
// where the panel meets them.
class PanelOptions
{
public:
    virtual ~PanelOptions() = default;

    virtual QString fareFolder() const = 0; // Text2(0)
    virtual QString tapeFolder() const = 0; // Text2(1)
    virtual QString soundFile(int index) const = 0; // txtSelectSound(index)

    // Option4(0…2): which ticket date; Label10: the fixed date.
    virtual int dateChoice() const = 0;
    virtual QString fixedDate() const = 0;
    // chkUseSeiriPrev and txtSeiriPlgDir: the ticket preview.
    virtual bool useSeiriPreview() const = 0;
    virtual QString seiriPluginPath() const = 0;

    // Check3, Combo4: the information digits (late night is the panel's own).
    virtual StopRules stopRules() const = 0;
    virtual controls::TsugiwaMode tsugiwaMode() const = 0; // Combo6

    virtual bool stepSoundAlways() const = 0; // Option2(0)
    virtual int soundColumnIndex() const = 0; // Combo1
    virtual bool stepSoundSync() const = 0; // Option6(0)
    virtual bool preAnnounceSoundAlways() const = 0; // Option2(2)
    virtual bool preAnnounceSoundSync() const = 0; // Option7(0)

    // The backlight page, by state.
    virtual QColor labelColor(Backlight state) const = 0; // Command5(state)
    virtual bool perStatePanels() const = 0; // Option3(1) 個別に設定する
    virtual bool userPanel(Backlight state) const = 0; // Option3(6), (2), (5)
    virtual QString userPanelPath(Backlight state) const = 0; // txtSelectPanel(state)

    // The apply step's reading: Check1, Combo2, Check2 and the colour, font and
    // 次は settings.
    virtual bool labelsShown() const = 0;
    virtual int numberingMode() const = 0;
    virtual int zeroPad() const = 0;
    virtual board::BoardLook look() const = 0;

    // The built-in defaults write these two settings of the options page.
    virtual void setLabelsShown(bool shown) = 0; // Check1
    virtual void setLabelColor(Backlight state, const QColor &color) = 0; // Command5(state)

    // "設定...": the dialog, modal; returns when it is closed.
    virtual void showModal(QWidget *owner) = 0;
};

// The sound player's channels, as the panel uses them.
class SoundOut
{
public:
    virtual ~SoundOut() = default;
    virtual void PlaySoundFile(const QString &path, const QString &channel, bool sync, int waitMs) = 0;
    virtual void CloseAllSounds() = 0;
};

} // namespace panel
