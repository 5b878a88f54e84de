#pragma once

#include "host/choosers.h"

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace host {
class MessageBoxService;
class ShellService;
} // namespace host

namespace settings {

class ColorButton;

// The host's choosers, shell and boxes as the option pages use them, with
// the options dialog as their owner window, and the colour chooser's custom
// colours, which the settings file keeps.
class OptionPickers
{
public:
    OptionPickers(QWidget &owner, host::MessageBoxService &boxes, host::ChooserService &choosers,
                  host::ShellService &shell);

    // The folder chooser; empty when cancelled.
    QString folder();
    // The file chooser with a Windows filter list; empty when cancelled.
    QString file(const QString &filter, const QString &title);
    // A chosen path becomes the field's text unless it was cancelled or the
    // settings file could not hold it.
    void putPath(QLineEdit *field, const QString &path);
    // The colour chooser on the button's colour; a cancel leaves it as it was.
    void color(ColorButton *button);
    // The date chooser; a chosen date is shown "yyyy/mm/dd" in the label.
    void date(QLabel *label);
    // Opens a data folder in the shell; a failure is not reported.
    void openInShell(const QString &path);
    void showError(const QString &text, const QString &title, const QString &details);

    // The settings file keeps its texts in code page 932: a text that it
    // cannot hold is refused where it is entered, with a box.
    bool acceptsText(const QString &text);
    void keepToCp932(QLineEdit *field);

    host::CustomColorTable &customColors() { return m_customColors; }
    const host::CustomColorTable &customColors() const { return m_customColors; }

private:
    QWidget &m_owner;
    host::MessageBoxService &m_boxes;
    host::ChooserService &m_choosers;
    host::ShellService &m_shell;
    host::CustomColorTable m_customColors{};
};

} // namespace settings
