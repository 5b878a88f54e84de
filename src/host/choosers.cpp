/*
 * Provides the file, folder, colour and date choosers through Qt dialogs while callers keep
 * Windows-style arguments. Filters and colours are converted on the way in, and colours back again
 * on the way out. A cancelled file or folder dialog yields an empty string, a cancelled colour
 * dialog 0.
 */
#include "choosers.h"

#include "datechooser.h"
#include "wincolor.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QRegularExpression>

namespace host {

// "Images", NUL, "*.bmp;*.png" and a double NUL become "Images (*.bmp *.png)"; further pairs are
// joined with ";;".
QString qtFilterFromWindows(const QString &filter)
{
    // Texts come in pairs; the list ends at the first empty text (the double NUL).
    QStringList texts;
    for (const QString &t : filter.split(QChar(0))) {
        if (t.isEmpty())
            break;
        texts.append(t);
    }
    QStringList out;
    for (qsizetype i = 0; i < texts.size(); i += 2) {
        const QString desc = texts[i].trimmed();
        // A description without its pattern text filters nothing.
        const QString winPatterns = i + 1 < texts.size() ? texts[i + 1] : QStringLiteral("*");
        QStringList patterns = winPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        // Trimming can leave empty patterns, as from "*.a; ;*.b".
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        const QString joined = patterns.join(QLatin1Char(' '));
        // A description that already shows its patterns gets them replaced, not repeated: "Bitmap
        // (*.bmp;*.dib)" becomes "Bitmap (*.bmp *.dib)", with the spaces Qt expects.
        if (desc.endsWith(QLatin1Char('(') + joined + QLatin1Char(')'))
            || desc.endsWith(QLatin1Char('(') + winPatterns + QLatin1Char(')')))
            out.append(desc.left(desc.lastIndexOf(QLatin1Char('('))) + QLatin1Char('(') + joined + QLatin1Char(')'));
        else
            out.append(desc + QStringLiteral(" (") + joined + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

QString QtChooserService::Qv3FileDlg(QWidget *owner, int, const QString &filter, const QString &defaultName,
                                     const QString &title)
{
    return QFileDialog::getOpenFileName(owner, title, defaultName, qtFilterFromWindows(filter));
}

QString QtChooserService::Qv3FolderDlg(QWidget *owner, const QString &prompt)
{
    return QFileDialog::getExistingDirectory(owner, prompt);
}

int QtChooserService::Qv3ChooseColor(QWidget *owner, quint32 &color, CustomColorTable &custom)
{
    // Qt offers fewer custom qtSlots than the table holds; the entries past
    // them are kept untouched so that nothing of the table is lost.
    const int qtSlots = qMin(QColorDialog::customCount(), int(custom.size()));
    for (int i = 0; i < qtSlots; ++i)
        QColorDialog::setCustomColor(i, fromWinColor(custom[size_t(i)]));

    QColorDialog dialog(fromWinColor(color), owner);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Copied back before the result is looked at, so custom colours edited in the dialog are kept
    // even on cancel, while color changes on acceptance alone.
    for (int i = 0; i < qtSlots; ++i)
        custom[size_t(i)] = toWinColor(QColorDialog::customColor(i));
    if (!chosen)
        return 0;
    color = toWinColor(dialog.selectedColor());
    return 1;
}

int QtChooserService::Call_dlg111(QWidget *owner, SystemTime &date)
{
    return runDateChooser(owner, date);
}

} // namespace host
