#pragma once

#include "colorbutton.h"
#include "controlarray.h"
#include "controls/kdegit.h"
#include "foldingframes.h"
#include "host/choosers.h"
#include "optionchoices.h"
#include "optionpickers.h"
#include "settingsfile/mdliniioex.h"
#include "wrapbuttons.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QGroupBox;
class QLayout;
class QPushButton;
class QStackedWidget;

namespace host {
class MessageBoxService;
class ShellService;
} // namespace host

namespace board {
struct BoardView;
}

namespace plugin {
class Qv4Host;
class TicketPanel;
} // namespace plugin

namespace settings {

class DigitPage;
class FolderPage;
class PanelPage;
class SoundPage;
class StopNamePage;
class TicketPage;

// The options dialog. Its controls are the live settings: they are created
// once, hidden, and live to the end of the program. Each page is a class of
// its own that holds its controls; other windows read them through the typed
// accessors of this class.
class frmOption : public QDialog
{
    Q_OBJECT
public:
    frmOption(host::MessageBoxService &boxes, host::ChooserService &choosers, host::ShellService &shell,
              QWidget *parent = nullptr);

    // "OK" runs this before it hides the dialog (the apply step).
    void setApplyStep(std::function<void()> apply) { m_apply = std::move(apply); }

    // The control panel's backlight handler with its selected button, which
    // the restored panel choices are applied through.
    void setBacklightStep(std::function<void()> step) { m_backlight = std::move(step); }

    // The settings file's blocks 1 to 6 out of and back into the controls.
    // A restored check box or option button acts as the user's click on it
    // when its state changes. A value that its control refuses stops the
    // restoring there (InvalidValue); what was restored before stays.
    void GetOptionInfo(SettingsImage &image) const;
    SettingsFailure SetOptionInfo(const SettingsImage &image);

    // The colour chooser's custom colours, kept for the settings file.
    host::CustomColorTable &customColors() { return m_pickers.customColors(); }
    const host::CustomColorTable &customColors() const { return m_pickers.customColors(); }

    // The ticket plug-in bridge and the control panel that the plug-in
    // controls of page 5 fill; without them no plug-in is valid.
    void setTicketPlugins(plugin::Qv4Host *host, plugin::TicketPanel *panel);

    // Checks the plug-in and, when it is valid, lists its properties and
    // comment, sizes the panel's preview area and fills its company list.
    // Non-zero on success; 0 (nothing changed) for an empty path or an
    // invalid plug-in.
    int SetPlgin(const QString &strFileName);

    // Pickers.
    QString GetPathString(const QString &strDefPath);
    void GetBtnColor(ColorButton *objBtn);

    // Read accessors: each returns the current value of its controls.
    QString fareDataFolder() const; // Text2(0)
    QString announcementFolder() const; // Text2(1)
    // txtSelectSound(i); empty for an empty field and for the missing index 2.
    QString soundFile(int index) const;
    bool stepSoundAlways() const; // Option2(0): always txtSelectSound(7)
    int stepSoundColumn() const; // Combo1 as column 1 … 150, 0 for none
    bool stepSoundSync() const; // Option6(0)
    bool preAnnounceSoundAlways() const; // Option2(2): always txtSelectSound(3)
    bool preAnnounceSoundSync() const; // Option7(0)
    InformationDigits informationDigitChoices() const;
    TicketDateChoice ticketDate() const;
    QString fixedTicketDate() const; // Label10, "yyyy/mm/dd"
    bool useSeiriPreview() const; // chkUseSeiriPrev
    QString seiriPluginPath() const; // txtSeiriPlgDir

    bool showSeiriLabels() const; // Check1
    int seiriNumMode() const; // Combo2 index
    bool seiriZeroPad() const; // Check2
    QColor seiriLabelColor(int backlight) const; // Command5(0 … 2)
    bool individualPanels() const; // Option3(1)
    bool userPanelChosen(int backlight) const; // Option3(6), (2), (5)
    QString userPanelPath(int backlight) const; // txtSelectPanel(0 … 2)

    QColor digitBackColor() const; // Command8(0)
    QColor digitBaseForeColor() const; // Command8(1)
    QColor digitForeColor() const; // Command8(2)

    QColor chimeiBackColor() const; // Command9(0)
    QColor chimeiForeColor() const; // Command9(1)
    controls::FontMode chimeiFontMode() const; // Combo3 index, -1 for none
    bool chimeiBold() const; // Check4
    controls::TsugiwaMode tsugiwaMode() const; // Combo6 index, -1 for none
    QColor tsugiwaColor() const; // Command9(2)
    controls::TsugiwaFontMode tsugiwaFontMode() const; // Combo5 index, -1 for none
    bool tsugiwaBold() const; // Check5

    // The board's scale, full screen, on-top and chroma-key choice.
    board::BoardView boardViewChoice() const;
    void setBoardViewChoice(const board::BoardView &view);

    // Typed writers, as the user would set them.
    void setShowSeiriLabels(bool shown); // Check1
    void setSeiriLabelColor(int backlight, const QColor &color); // Command5(0 … 2)

signals:
    // A sound field txtSelectSound(i) has a new path, the user's or the settings file's.
    void soundFileChanged(const QString &path);
    // "GTFSから取り込む..." beside the fare data folder was pressed.
    void gtfsImportRequested();
    // "編集..." beside the fare data folder: its owner opens the editor.
    void fareDataEditRequested();

public:
    // The dialog takes its size when it is first shown (see fitToControls).
    void setVisible(bool visible) override;

public slots:
    // No Cancel: Escape and the window manager's close leave the dialog open.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setUpWindow();
    QLayout *buildPageButtons();
    QLayout *buildPages();
    void fitControlHeights();
    void fitToControls();
    void showPage(int index);
    void Command4_Click();

    OptionPickers m_pickers;
    FoldingFrames m_folds;

    // The page buttons, the pages and "OK", under their names.
    ControlArray<WrapPushButton> Option1;
    QStackedWidget *pageStack;
    ControlArray<QGroupBox> Frame1;
    QPushButton *Command4;

    FolderPage *m_folders;
    PanelPage *m_panel;
    DigitPage *m_digits;
    StopNamePage *m_stopName;
    SoundPage *m_sounds;
    TicketPage *m_tickets;

    std::function<void()> m_apply;
    std::function<void()> m_backlight;
    bool m_fitted = false;
};

} // namespace settings
