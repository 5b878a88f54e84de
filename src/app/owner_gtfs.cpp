// The GTFS-JP import, opened from the options beside the fare data folder.

#include "app/owner.h"
#include "gtfsdialog/gtfsimportdialog.h"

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
    dialog->setFolders(options.FareDataFolder(), options.AnnouncementFolder());
    m_gtfsImport = dialog;
    QObject::connect(dialog, &gtfsdialog::GtfsImportDialog::imported, dialog,
                     [this, dialog](const QString &farePath, const QString &, const QString &routeNo) {
                         offerEditImported(dialog, farePath, routeNo);
                     });
    dialog->open();
}

} // namespace app
