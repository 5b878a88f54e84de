#pragma once

#include "controlarray.h"
#include "optionchoices.h"
#include "optionpage.h"
#include "ticketplugins.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace settings {

class FoldingFrames;
class OptionPickers;
class Restore;
struct PreviewSettings;

// Page 5: the ticket preview, its plug-in and the date it prints.
class TicketPage : public OptionPage
{
    Q_OBJECT
public:
    TicketPage(QStackedWidget *stack, OptionPickers &pickers, FoldingFrames &folds);

    TicketPlugins &plugins() { return m_plugins; }

    // Non-zero when the plug-in is valid and now listed; 0 (nothing changed)
    // for an empty path or an invalid plug-in.
    int SetPlgin(const QString &strFileName);

    TicketDateChoice ticketDate() const;
    QString fixedTicketDate() const; // Label10, "yyyy/mm/dd"
    bool useSeiriPreview() const; // chkUseSeiriPrev
    QString seiriPluginPath() const; // txtSeiriPlgDir

    void save(PreviewSettings &v) const;
    // Ends with listing the restored plug-in.
    void restore(Restore &r, const PreviewSettings &v);

private:
    QWidget *buildPluginFrame();
    QWidget *buildDateFrame();
    QLayout *buildPluginLists();
    QLayout *buildFixedDate();
    void connectPickers();
    void Command1_Click(); // the plug-in picker "..."
    void Command11_Click(); // clears the plug-in
    // The enabling rule, run on the user's change and on a restored change.
    void chkUseSeiriPrevRule();

    OptionPickers &m_pickers;
    FoldingFrames &m_folds;
    TicketPlugins m_plugins;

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
};

} // namespace settings
