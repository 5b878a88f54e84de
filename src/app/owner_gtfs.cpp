// The GTFS-JP import, opened from the options beside the fare data folder
// and from the control panel's context menu.

#include "app/owner.h"
#include "gtfsdialog/gtfsimportdialog.h"

#include <QComboBox>

namespace app {

void Owner::openGtfsImport()
{
    if (m_gtfsImport) {
        m_gtfsImport->raise();
        m_gtfsImport->activateWindow();
        return;
    }
    // Into the folders the board reads routes and announcements from.
    auto *dialog = new gtfsdialog::GtfsImportDialog(boxes, choosers, &options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFolders(options.fareDataFolder(), options.announcementFolder());
    QStringList companies;
    for (int i = 0; i < panel.companyList()->count(); ++i)
        companies << panel.companyList()->itemText(i);
    dialog->setTicketCompanies(companies);
    // The route's operator as the ticket's company, when the plug-in names it and the user kept it.
    QObject::connect(dialog, &gtfsdialog::GtfsImportDialog::imported, dialog, [this, dialog] {
        const int i = panel.companyList()->findText(dialog->chosenCompany());
        if (!dialog->chosenCompany().isEmpty() && i >= 0)
            panel.companyList()->setCurrentIndex(i);
    });
    m_gtfsImport = dialog;
    QObject::connect(dialog, &gtfsdialog::GtfsImportDialog::imported, dialog,
                     [this, dialog](const QString &farePath, const QString &, const QString &routeNo) {
                         offerEditImported(dialog, farePath, routeNo);
                     });
    dialog->open();
}

} // namespace app
