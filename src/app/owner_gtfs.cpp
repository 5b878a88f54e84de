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
    dialog->open();
}

} // namespace app
