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
    host::CustomColorTable &CustomColors() { return m_pickers.customColors(); }
    const host::CustomColorTable &CustomColors() const { return m_pickers.customColors(); }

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
    QString FareDataFolder() const; // Text2(0)
    QString AnnouncementFolder() const; // Text2(1)
    // txtSelectSound(i); empty for an empty field and for the missing index 2.
    QString SoundFile(int index) const;
    bool StepSoundAlways() const; // Option2(0): always txtSelectSound(7)
    int StepSoundColumn() const; // Combo1 as column 1 … 150, 0 for none
    bool StepSoundSync() const; // Option6(0)
    bool PreAnnounceSoundAlways() const; // Option2(2): always txtSelectSound(3)
    bool PreAnnounceSoundSync() const; // Option7(0)
    InformationDigits InformationDigitChoices() const;
    TicketDateChoice TicketDate() const;
    QString FixedTicketDate() const; // Label10, "yyyy/mm/dd"
    bool UseSeiriPreview() const; // chkUseSeiriPrev
    QString SeiriPluginPath() const; // txtSeiriPlgDir

    bool ShowSeiriLabels() const; // Check1
    int SeiriNumMode() const; // Combo2 index
    bool SeiriZeroPad() const; // Check2
    QColor SeiriLabelColor(int backlight) const; // Command5(0 … 2)
    bool IndividualPanels() const; // Option3(1)
    bool UserPanelChosen(int backlight) const; // Option3(6), (2), (5)
    QString UserPanelPath(int backlight) const; // txtSelectPanel(0 … 2)

    QColor DigitBackColor() const; // Command8(0)
    QColor DigitBaseForeColor() const; // Command8(1)
    QColor DigitForeColor() const; // Command8(2)

    QColor ChimeiBackColor() const; // Command9(0)
    QColor ChimeiForeColor() const; // Command9(1)
    controls::FontMode ChimeiFontMode() const; // Combo3 index, -1 for none
    bool ChimeiBold() const; // Check4
    controls::TsugiwaMode TsugiwaMode() const; // Combo6 index, -1 for none
    QColor TsugiwaColor() const; // Command9(2)
    controls::TsugiwaFontMode TsugiwaFontMode() const; // Combo5 index, -1 for none
    bool TsugiwaBold() const; // Check5

    // The board's scale, full screen, on-top and chroma-key choice.
    board::BoardView BoardViewChoice() const;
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
