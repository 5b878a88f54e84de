// Shows the options dialog at the page given, with the switches that
// reveal the hidden frames turned on when --all-on is given.

#include "host/choosers.h"
#include "host/fonts.h"
#include "host/messagebox.h"
#include "host/shell.h"
#include "settings/frmoption.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QStackedWidget>
#include <QPushButton>
#include <QRadioButton>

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
        dialog.Option3(1)->setChecked(true);
        for (int i = 0; i < 5; ++i)
            dialog.Check3(i)->setChecked(true);
        dialog.chkUseSeiriPrev->setChecked(true);
    }
    if (args.contains(QStringLiteral("--announce")))
        dialog.Option5(0)->setChecked(true);
    if (page >= 0 && page < 6)
        dialog.Option1(page)->setChecked(true);
    dialog.move(10, 10);
    for (int i = 0; i < 6; ++i)
        qInfo("page %d: %d x %d", i, dialog.Frame1(i)->sizeHint().width(),
              dialog.Frame1(i)->sizeHint().height());
    if (qEnvironmentVariableIsSet("GALLERY_DEBUG"))
        for (QWidget *w : dialog.Frame2(0)->findChildren<QWidget *>())
            if (w->isVisibleTo(&dialog))
                qInfo("%s %s: %d x %d", w->metaObject()->className(), qPrintable(w->objectName()),
                      w->sizeHint().width(), w->sizeHint().height());
    for (int i = 0; i < 6; ++i)
        qInfo("page %d hfw(533) %d min %d", i, dialog.Frame1(i)->heightForWidth(533),
              dialog.Frame1(i)->minimumSizeHint().height());
    qInfo("stack hfw %d sh %d min %d", dialog.pageStack->heightForWidth(533),
          dialog.pageStack->sizeHint().height(), dialog.pageStack->minimumSizeHint().height());
    qInfo("f2 %d %d / %d %d", dialog.Frame2(0)->sizeHint().height(), dialog.Frame2(0)->heightForWidth(500),
          dialog.Frame2(1)->sizeHint().height(), dialog.Frame2(1)->heightForWidth(500));
    qInfo("dialog: %d x %d", dialog.width(), dialog.height());
    dialog.show();
    return app.exec();
}
