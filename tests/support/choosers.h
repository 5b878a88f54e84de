#pragma once

#include "host/choosers.h"

#include <QList>

#include <optional>

namespace host {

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
        QString title; // the file chooser's title or the folder chooser's prompt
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

    QString Qv3FileDlg(QWidget *owner, int flags, const QString &filter, const QString &defaultName,
                       const QString &title) override;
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

} // namespace host
