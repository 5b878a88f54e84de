/*
 * Hands the result of a host chooser to a widget of an option page, with the options dialog as
 * owner of the windows. Text for the settings file passes one code page 932 check: chosen paths
 * before they reach a field, typed text through the signals that keepToCp932() connects. A widget
 * changes only once its chooser reports a choice.
 */
#include "optionpickers.h"

#include "colorbutton.h"
#include "host/cp932.h"
#include "host/messagebox.h"
#include "host/shell.h"
#include "optiontexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace settings {

namespace {

const QString Cp932Refusal = QStringLiteral("この文字は設定ファイルに保存できません。\r\n"
                                            "Shift_JIS（コードページ932）で表せる文字だけを使ってください。");

} // namespace

OptionPickers::OptionPickers(QWidget &owner, host::MessageBoxService &boxes, host::ChooserService &choosers,
                             host::ShellService &shell)
    : m_owner(owner), m_boxes(boxes), m_choosers(choosers), m_shell(shell)
{ }

QString OptionPickers::folder()
{
    return m_choosers.Qv3FolderDlg(&m_owner, QStringLiteral("フォルダーを選択してください"));
}

QString OptionPickers::file(const QString &filter, const QString &title)
{
    return m_choosers.Qv3FileDlg(&m_owner, 0, filter, QString(), title);
}

void OptionPickers::putPath(QLineEdit *field, const QString &path)
{
    // The empty test comes first, so a cancelled chooser keeps the field's old path.
    if (!path.isEmpty() && acceptsText(path))
        field->setText(path);
}

void OptionPickers::color(ColorButton *button)
{
    // The chooser works on a local copy; the button takes it over only on a nonzero result.
    quint32 color = button->color();
    if (m_choosers.Qv3ChooseColor(&m_owner, color, m_customColors) != 0)
        button->setColor(color);
}

void OptionPickers::date(QLabel *label)
{
    host::SystemTime date{};
    if (m_choosers.Call_dlg111(&m_owner, date) != 0)
        label->setText(formatFixedDate(date));
}

void OptionPickers::openInShell(const QString &path)
{
    m_shell.shellExecuteOpen(&m_owner, path);
}

void OptionPickers::showError(const QString &text, const QString &title, const QString &details)
{
    m_boxes.showWithDetails(&m_owner, text, title, host::MsgIcon::Error, host::MsgButtons::Ok, details);
}

bool OptionPickers::acceptsText(const QString &text)
{
    if (host::fitsCp932(text))
        return true;
    m_boxes.show(&m_owner, Cp932Refusal, m_owner.windowTitle(), host::MsgIcon::None, host::MsgButtons::Ok);
    return false;
}

void OptionPickers::keepToCp932(QLineEdit *field)
{
    // The last text the file can hold, to go back to when a typed or pasted
    // character cannot be kept.
    field->setProperty("cp932Text", field->text());
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        if (host::fitsCp932(text))
            field->setProperty("cp932Text", text);
    });
    // textEdited is not emitted for setText(), so putting the old text back does not run this
    // handler again. It captures this, so the pickers must outlive the field's editing.
    QObject::connect(field, &QLineEdit::textEdited, field, [this, field](const QString &text) {
        if (host::fitsCp932(text))
            return;
        // Read before setText(), which moves the cursor to the end. With "ab" kept and one refused
        // character typed behind it, the cursor is at 3 and is limited to 2.
        const int cursor = field->cursorPosition();
        field->setText(field->property("cp932Text").toString());
        field->setCursorPosition(qMin(cursor, int(field->text().size())));
        acceptsText(text);
    });
}

} // namespace settings
