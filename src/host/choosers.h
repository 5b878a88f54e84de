#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

class QColor;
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
    virtual QString Qv3FileDlg(QWidget *owner, int flags, const QString &filter,
                               const QString &defaultName, const QString &title) = 0;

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
    QString Qv3FileDlg(QWidget *owner, int flags, const QString &filter,
                       const QString &defaultName, const QString &title) override;
    QString Qv3FolderDlg(QWidget *owner, const QString &prompt) override;
    int Qv3ChooseColor(QWidget *owner, quint32 &color, CustomColorTable &custom) override;
    int Call_dlg111(QWidget *owner, SystemTime &date) override;
};

// For tests: records every call and answers from scripts. A chooser whose
// script has run out answers as if the user cancelled.
class ScriptedChooserService : public ChooserService
{
public:
    struct Call
    {
        QString chooser; // "Qv3FileDlg", "Qv3FolderDlg", "Qv3ChooseColor", "Call_dlg111"
        QWidget *owner = nullptr;
        int flags = 0;
        QString filter;
        QString defaultName;
        QString title;  // the file chooser's title or the folder chooser's prompt
        quint32 startColor = 0;
        SystemTime dateOnEntry;
    };

    // An empty text stands for a cancelled chooser.
    void scriptFiles(const QList<QString> &paths) { m_files = paths; }
    void scriptFolders(const QList<QString> &paths) { m_folders = paths; }
    // A colour or a date per call; std::nullopt stands for a cancel.
    void scriptColors(const QList<std::optional<quint32>> &colors) { m_colors = colors; }
    void scriptDates(const QList<std::optional<SystemTime>> &dates) { m_dates = dates; }
    // Written into the custom colour table on every accepted colour call.
    void scriptCustomColorWrite(int index, quint32 color) { m_customWrites.append({index, color}); }

    QString Qv3FileDlg(QWidget *owner, int flags, const QString &filter,
                       const QString &defaultName, const QString &title) override;
    QString Qv3FolderDlg(QWidget *owner, const QString &prompt) override;
    int Qv3ChooseColor(QWidget *owner, quint32 &color, CustomColorTable &custom) override;
    int Call_dlg111(QWidget *owner, SystemTime &date) override;

    const QList<Call> &calls() const { return m_calls; }
    Call last() const { return m_calls.isEmpty() ? Call{} : m_calls.last(); }
    void clear() { m_calls.clear(); }

private:
    QList<Call> m_calls;
    QList<QString> m_files;
    QList<QString> m_folders;
    QList<std::optional<quint32>> m_colors;
    QList<std::optional<SystemTime>> m_dates;
    QList<QPair<int, quint32>> m_customWrites;
};

// Windows colour 0x00BBGGRR to and from QColor.
QColor colorFromWin(quint32 bgr);
quint32 winFromColor(const QColor &color);

// Turns a Windows filter list into a QFileDialog filter ("desc (*.a *.b);;...").
// Pattern lists separated by ';' become space-separated; a description that
// already ends with its patterns in brackets is kept as it is.
QString qtFilterFromWindows(const QString &filter);

} // namespace host
