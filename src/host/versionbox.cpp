/*
 * Builds a dialog with one label and an OK button, and blocks in exec() until it is closed.
 */
#include "versionbox.h"

#include "cp932.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace host {

void Call_dlg110(QWidget *owner, int kind, const QByteArray &text)
{
    Q_UNUSED(kind);
    // On the stack: its children, the layout, label and buttons, are destroyed with it on return.
    QDialog box(owner);
    box.setObjectName(QStringLiteral("Call_dlg110"));
    box.setWindowTitle(QStringLiteral("バージョン情報"));
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(&box);
    // "A\r\nB\r\n" becomes "A\nB": line ends are reduced to LF, then blank space at both ends is
    // dropped.
    auto *label = new QLabel(fromCp932(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), &box);
    label->setObjectName(QStringLiteral("text"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

} // namespace host
