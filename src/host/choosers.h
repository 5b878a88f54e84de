#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

class QWidget;

namespace host {

// A date in the layout of the Windows SYSTEMTIME record: eight 16-bit fields.
struct SystemTime
{
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

// The custom colour table that the colour chooser reads and updates; the
// caller keeps it between calls (and the settings file keeps it between runs).
using CustomColorTable = std::array<quint32, 17>;

// The host library's common choosers. Every chooser is modal to its owner.
class ChooserService
{
public:
    virtual ~ChooserService() = default;

    // Open-file chooser. `filter` is a Windows filter list: description and
    // pattern texts, each ended by a NUL, the list ended by one more NUL.
    // Returns the chosen file's full path, or an empty text on cancel.
    virtual QString Qv3FileDlg(QWidget *owner, int flags, const QString &filter, const QString &defaultName,
                               const QString &title) = 0;

    // Folder chooser; the chosen folder's path, or an empty text on cancel.
    virtual QString Qv3FolderDlg(QWidget *owner, const QString &prompt) = 0;

    // Colour chooser starting at `color` (0x00BBGGRR). Non-zero when a colour
    // was chosen, with `color` set; 0 otherwise. `custom` may be updated.
    virtual int Qv3ChooseColor(QWidget *owner, quint32 &color, CustomColorTable &custom) = 0;

    // Date chooser. Non-zero when a date was chosen, with year, month, day
    // (and day of week) filled; 0 on cancel.
    virtual int Call_dlg111(QWidget *owner, SystemTime &date) = 0;
};

// The choosers on screen: QFileDialog, QColorDialog and a calendar dialog.
class QtChooserService : public ChooserService
{
public:
    QString Qv3FileDlg(QWidget *owner, int flags, const QString &filter, const QString &defaultName,
                       const QString &title) override;
    QString Qv3FolderDlg(QWidget *owner, const QString &prompt) override;
    int Qv3ChooseColor(QWidget *owner, quint32 &color, CustomColorTable &custom) override;
    int Call_dlg111(QWidget *owner, SystemTime &date) override;
};

// Turns a Windows filter list into a QFileDialog filter ("desc (*.a *.b);;...").
// Pattern lists separated by ';' become space-separated; a description that
// already ends with its patterns in brackets is kept as it is.
QString qtFilterFromWindows(const QString &filter);

} // namespace host
