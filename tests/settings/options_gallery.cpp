// Shows the options dialog at the page given, with the switches that
// reveal the hidden frames turned on when --all-on is given.

#include "host/choosers.h"
#include "host/fonts.h"
#include "host/messagebox.h"
#include "host/shell.h"
#include "settings/frmoption.h"
#include "support/control.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using support::control;

// The first argument is the page number, 0 to 5. Text that is no number counts as 0, so `--all-on`
// alone opens the first page. The services are declared before the dialog that uses them and so
// outlive it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();
    host::QtMessageBoxService boxes;
    host::QtChooserService choosers;
    host::DesktopShellService shell;
    settings::frmOption dialog(boxes, choosers, shell);

    const QStringList args = app.arguments();
    const int page = args.size() > 1 ? args[1].toInt() : 0;
    if (args.contains(QStringLiteral("--all-on"))) {
        // Selecting this option shows the three picture frames, which start hidden; the preview
        // switch below does the same for its two frames.
        control<QRadioButton>(dialog, "Option3", 1)->setChecked(true);
        for (int i = 0; i < 5; ++i)
            control<QCheckBox>(dialog, "Check3", i)->setChecked(true);
        control<QCheckBox>(dialog, "chkUseSeiriPrev")->setChecked(true);
    }
    // Brings the announcement sounds to the front of the sound page, which is page 4.
    if (args.contains(QStringLiteral("--announce")))
        control<QPushButton>(dialog, "Option5", 0)->setChecked(true);
    if (page >= 0 && page < 6)
        control<settings::WrapPushButton>(dialog, "Option1", page)->setChecked(true);
    control<settings::WrapPushButton>(dialog, "Option1", qBound(0, page, 5))->setFocus();
    dialog.move(10, 10);
    dialog.show();
    return app.exec();
}
