#pragma once

#include "placeholders.h"
#include "plgformat.h"
#include "plginfo.h"

#include <QString>

#include <memory>
#include <optional>

class QComboBox;
class QPaintDevice;
class QPlainTextEdit;

namespace plugin {

class TicketRenderer;

// The ticket plug-in bridge of the host library: every operation takes the
// plug-in's path and reads it as it is now. A file is parsed once and again
// only when it (or one of its pictures) has changed on disc, so that drawing
// at every stop does not read it every time.
class Qv4Host
{
public:
    Qv4Host();
    virtual ~Qv4Host();

    // Non-zero, with `info` filled, when the file is a valid plug-in; 0 otherwise.
    int Qv4_GetPlgInfo(const QString &path, PlgInfo &info);
    // Puts the plug-in's comment into the box.
    void Qv4_SetPlgComment(const QString &path, QPlainTextEdit *box);
    // Adds the plug-in's company names to the list; the first is chosen
    // when none was.
    void Qv4_SetCorpAddList(const QString &path, QComboBox *list);
    // Draws the ticket for one stop at the device's top-left corner; an
    // invalid plug-in draws nothing.
    virtual void Qv4_DrawSeiriken(const QString &path, QPaintDevice *dc, const QString &stop, const QString &date,
                                  const QString &time, qint32 route, qint16 ticket, qint16 row, qint16 company);

    // Why the file is not a valid plug-in; an empty reason when it is.
    PluginError check(const QString &path);
    // The plug-in's design, or null when the file is not a valid plug-in.
    std::shared_ptr<TicketRenderer> renderer(const QString &path);

    // What the last drawing call could not show as asked (the renderer's
    // notes); empty after a call with an invalid plug-in.
    const QStringList &lastNotes() const { return m_lastNotes; }
    // The last drawing call's plug-in and stop, to print the ticket shown.
    struct Drawing
    {
        QString path;
        TicketArgs args;
    };
    const std::optional<Drawing> &lastDrawing() const { return m_lastDrawing; }

    // How many times a file has been parsed.
    int parseCount() const { return m_parses; }

private:
    struct Entry;
    Entry &load(const QString &path);

    std::unique_ptr<Entry> m_entry;
    int m_parses = 0;
    QStringList m_lastNotes;
    std::optional<Drawing> m_lastDrawing;
};

} // namespace plugin
