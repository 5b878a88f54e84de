// The dialog's pickers: folders, sounds, panel pictures, colours, the fixed
// ticket date, and the buttons that open a data folder in the shell.

#include "frmoption.h"

#include "host/shell.h"
#include "host/wincolor.h"
#include "optiontexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace settings {

// The argument is ignored, so the folder dialog gets no starting folder from here. The caller
// takes an empty result to mean that nothing was chosen.
QString frmOption::GetPathString(const QString &)
{
    return m_choosers.Qv3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

void frmOption::GetBtnColor(ColorButton *objBtn)
{
    // The variable works both ways: it carries the button's present colour into the chooser and
    // the picked one back. The button is touched only on a non-zero result.
    quint32 color = objBtn->color();
    if (m_choosers.Qv3ChooseColor(this, color, m_customColors) != 0)
        objBtn->setColor(color);
}

// The buttons hold colours as 0x00BBGGRR, so each needs converting before it goes to K_Degit1:
// 0x000000FF is red there, not blue.
void frmOption::updatePreviewColors()
{
    K_Degit1->setBackColor(host::fromWinColor(Command8(0)->color()));
    K_Degit1->setBaseForeColor(host::fromWinColor(Command8(1)->color()));
    K_Degit1->setDegitForeColor(host::fromWinColor(Command8(2)->color()));
}

void frmOption::cmdSelectSound_Click(int index)
{
    // An empty path, or one that acceptsText() refuses, leaves the field with its earlier text.
    const QString path = m_choosers.Qv3FileDlg(this, 0, soundFilter(), QString(), QStringLiteral("サウンドの選択"));
    if (!path.isEmpty() && acceptsText(path))
        txtSelectSound(index)->setText(path);
}

void frmOption::Command6_Click(int index)
{
    const QString path =
        m_choosers.Qv3FileDlg(this, 0, panelPictureFilter(), QString(), QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty() && acceptsText(path))
        txtSelectPanel(index)->setText(path);
}

void frmOption::Command8_Click(int index)
{
    GetBtnColor(Command8(index));
    // Also after a cancel: the preview always shows the three buttons.
    updatePreviewColors();
}

void frmOption::Command7_Click()
{
    host::SystemTime date{};
    if (m_choosers.Call_dlg111(this, date) != 0)
        Label10->setText(formatFixedDate(date));
}

// Run this once, after the pages are built: the buttons must already exist to be connected, and a
// second run would make each lambda act twice per click.
void frmOption::connectPickers()
{
    for (int i : {0, 1}) {
        connect(Command3(i), &QPushButton::clicked, this, [this, i] {
            const QString path = GetPathString(QString());
            if (!path.isEmpty() && acceptsText(path))
                Text2(i)->setText(path);
        });
        // The field is read at the moment of the click, so a path just typed is the one opened.
        connect(Command10(i), &QPushButton::clicked, this,
                [this, i] { m_shell.shellExecuteOpen(this, Text2(i)->text()); });
    }
    // buildPage4() numbers its sound rows 0, 1 and 3 to 10, so a plain count would hit the gap at
    // 2.
    for (int i : cmdSelectSound.indices())
        connect(cmdSelectSound(i), &QPushButton::clicked, this, [this, i] { cmdSelectSound_Click(i); });
    for (int i : Command6.indices())
        connect(Command6(i), &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    for (int i : Command5.indices())
        connect(Command5(i), &QPushButton::clicked, this, [this, i] { GetBtnColor(Command5(i)); });
    for (int i : Command8.indices())
        connect(Command8(i), &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
    for (int i : Command9.indices())
        connect(Command9(i), &QPushButton::clicked, this, [this, i] { GetBtnColor(Command9(i)); });
    connect(Command7, &QPushButton::clicked, this, &frmOption::Command7_Click);
    connect(Command1, &QPushButton::clicked, this, &frmOption::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &frmOption::Command11_Click);

    // bytesOf() converts field text to code page 932, which cannot hold every Unicode character,
    // hence the call for each path field.
    for (int i : {0, 1})
        keepToCp932(Text2(i));
    for (int i : txtSelectPanel.indices())
        keepToCp932(txtSelectPanel(i));
    for (int i : txtSelectSound.indices())
        keepToCp932(txtSelectSound(i));
    keepToCp932(txtSeiriPlgDir);
}

} // namespace settings
