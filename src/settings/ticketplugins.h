#pragma once

#include <QString>

class QListWidget;
class QPlainTextEdit;

namespace plugin {
class Qv4Host;
class TicketPanel;
} // namespace plugin

namespace settings {

// The ticket plug-in bridge and the control panel's ticket preview as the
// ticket preview page uses them; without a bridge no plug-in is valid.
class TicketPlugins
{
public:
    void set(plugin::Qv4Host *host, plugin::TicketPanel *panel);

    // Checks the plug-in and, when it is valid, lists its properties and
    // comment, sizes the panel's preview area and fills its company list.
    // False (nothing changed) for an invalid plug-in.
    bool load(const QString &path, QListWidget *properties, QPlainTextEdit *comment);
    // The panel's company list is emptied before another plug-in is tried.
    void clearCompanies();
    // Why a plug-in is invalid, with its line and column or its item: the
    // same words `ticket check` prints.
    QString reason(const QString &path) const;

private:
    plugin::Qv4Host *m_host = nullptr;
    plugin::TicketPanel *m_panel = nullptr;
};

} // namespace settings
