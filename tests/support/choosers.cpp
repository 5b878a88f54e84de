/*
 * Plays the user in tests: a call is first noted with its arguments, then answered from the front
 * of that chooser's own list, so cancelled calls are on record too and the choosers do not use up
 * each other's answers.
 */
#include "support/choosers.h"

namespace host {

QString ScriptedChooserService::Qv3FileDlg(QWidget *owner, int flags, const QString &filter, const QString &defaultName,
                                           const QString &title)
{
    Call c;
    c.chooser = QStringLiteral("Qv3FileDlg");
    c.owner = owner;
    c.flags = flags;
    c.filter = filter;
    c.defaultName = defaultName;
    c.title = title;
    m_calls.append(c);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedChooserService::Qv3FolderDlg(QWidget *owner, const QString &prompt)
{
    Call c;
    c.chooser = QStringLiteral("Qv3FolderDlg");
    c.owner = owner;
    c.title = prompt;
    m_calls.append(c);
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

int ScriptedChooserService::Qv3ChooseColor(QWidget *owner, quint32 &color, CustomColorTable &custom)
{
    Call c;
    c.chooser = QStringLiteral("Qv3ChooseColor");
    c.owner = owner;
    c.startColor = color;
    m_calls.append(c);
    // A scripted cancel and an empty list both give nullopt, and the return below leaves color and
    // custom as they were.
    const std::optional<quint32> answer = m_colors.isEmpty() ? std::nullopt : m_colors.takeFirst();
    if (!answer)
        return 0;
    // The writes are not used up, and a later one to the same index wins.
    for (const auto &[index, value] : m_customWrites)
        custom.at(size_t(index)) = value;
    color = *answer;
    return 1;
}

int ScriptedChooserService::Call_dlg111(QWidget *owner, SystemTime &date)
{
    Call c;
    c.chooser = QStringLiteral("Call_dlg111");
    c.owner = owner;
    // Copied before the answer overwrites date.
    c.dateOnEntry = date;
    m_calls.append(c);
    const std::optional<SystemTime> answer = m_dates.isEmpty() ? std::nullopt : m_dates.takeFirst();
    if (!answer)
        return 0;
    date = *answer;
    return 1;
}

} // namespace host
