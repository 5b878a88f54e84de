#pragma once

#include "controlarray.h"
#include "controls/kdegit.h"
#include "host/choosers.h"
#include "optionwidgets.h"
#include "settingsfile/mdliniioex.h"

#include <QDialog>
#include <QList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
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

// How the ticket preview dates its tickets.
enum class TicketDateChoice {
    SystemEachPrint, // Option4(0): the system date at every print
    SystemAtRouteSetting, // Option4(1): the system date kept at route setting
    Fixed, // Option4(2): the date shown in Label10
};

// The cells (1 … 24, 0 for none chosen) and switches of the information digits.
struct InformationDigits
{
    bool rowNumberOn = false;
    int rowNumberCell = 0;
    bool rowNumberFromZero = false;
    bool seiriNumOn = false;
    int seiriNumCell = 0;
    bool routeNoOn = false;
    int routeNoCell = 0;
    bool columnOn = false;
    int column = 0; // fare data column 1 … 150, 0 for none chosen
    int columnCell = 0;
};

// The options dialog. Its controls are the live settings: they are created
// once, hidden, and live to the end of the program. Other windows read them
// through the typed accessors at the end of this class.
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
    host::CustomColorTable &customColors() { return m_customColors; }
    const host::CustomColorTable &customColors() const { return m_customColors; }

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
    // The controls, under their names.
    ControlArray<WrapPushButton> Option1;
    QStackedWidget *pageStack;
    ControlArray<QGroupBox> Frame1;
    QPushButton *Command4;

    // Page 0
    ControlArray<QLineEdit> Text2;
    ControlArray<QPushButton> Command3;
    ControlArray<QPushButton> Command10;

    // Page 1
    QCheckBox *Check1;
    QGroupBox *Frame3;
    QLabel *Label15;
    ControlArray<ColorButton> Command5;
    QComboBox *Combo2;
    QCheckBox *Check2;
    ControlArray<QRadioButton> Option3;
    ControlArray<QGroupBox> Frame6;
    ControlArray<QLineEdit> txtSelectPanel;
    ControlArray<QPushButton> Command6;
    ControlArray<QLabel> Label5;
    QLabel *Label12;
    QComboBox *boardScale;
    QComboBox *boardScreen;
    QCheckBox *boardOnTop;
    QCheckBox *boardChromaKeyOn;
    ColorButton *boardChromaKey;

    // Page 2
    ControlArray<ColorButton> Command8;
    controls::K_Degit *K_Degit1;
    ControlArray<QCheckBox> Check3;
    ControlArray<QComboBox> Combo4;
    QLabel *Label7;

    // Page 3
    ControlArray<ColorButton> Command9;
    QComboBox *Combo3;
    QCheckBox *Check4;
    QComboBox *Combo6;
    QComboBox *Combo5;
    QCheckBox *Check5;

    // Page 4
    ControlArray<QLineEdit> txtSelectSound;
    ControlArray<QPushButton> cmdSelectSound;
    ControlArray<QPushButton> Option5;
    QStackedWidget *soundStack;
    ControlArray<QGroupBox> Frame2;
    ControlArray<QRadioButton> Option6;
    ControlArray<QRadioButton> Option2;
    ControlArray<QRadioButton> Option7;
    QComboBox *Combo1;

    // Page 5
    QCheckBox *chkUseSeiriPrev;
    QGroupBox *Frame10;
    QLineEdit *txtSeiriPlgDir;
    QPushButton *Command1;
    QPushButton *Command11;
    QListWidget *List1;
    QPlainTextEdit *txtPlginComment;
    QGroupBox *Frame7;
    ControlArray<QRadioButton> Option4;
    QLabel *Label14;
    QLabel *Label10;
    QPushButton *Command7;

    QGroupBox *addPage(int index, const QString &title);
    QWidget *buildPage0();
    QWidget *buildPage1();
    QGroupBox *buildBoardView(QWidget *page);
    void listScreens();
    void boardChromaKeyOnRule();
    QWidget *buildPage2();
    QWidget *buildPage3();
    QWidget *buildPage4();
    QWidget *buildPage5();
    QWidget *soundRow(int index, const QString &label, QWidget *parent);
    void AddComboItem();
    void connectPickers();
    void fitToControls();

    // Enabling rules, one per control that drives them; each is run on the
    // user's change and on any assignment that changes the control's state.
    void check1Rule();
    void option3Rule();
    void check3Rule(int index);
    void chkUseSeiriPrevRule();

    void unfold(QWidget *frame, bool shown);

    void showPage(int index);
    void showSoundFrame(int index);
    void Command4_Click();
    void cmdSelectSound_Click(int index);
    void Command6_Click(int index);
    void Command8_Click(int index);
    void Command7_Click();
    void Command1_Click(); // the plug-in picker "..."
    void Command11_Click(); // clears the plug-in
    void updatePreviewColors();
    // The settings file keeps its texts in code page 932: a text that it
    // cannot hold is refused where it is entered, with a box.
    bool acceptsText(const QString &text);
    void keepToCp932(QLineEdit *field);

    host::MessageBoxService &m_boxes;
    host::ChooserService &m_choosers;
    host::ShellService &m_shell;
    std::function<void()> m_apply;
    std::function<void()> m_backlight;
    host::CustomColorTable m_customColors{};
    bool m_fitted = false;
    plugin::Qv4Host *m_tickets = nullptr;
    plugin::TicketPanel *m_ticketPanel = nullptr;
    QList<QWidget *> m_unfoldWhenShown;
};

} // namespace settings
