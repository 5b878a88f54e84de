/*
 * Keeps one parsed ticket design in memory and answers queries and drawing calls from it. Each
 * operation goes through load(), which compares the files' present stamps with those taken at the
 * last parse and parses again when the path or a stamp differs. Only one entry is held, so
 * alternating between two paths parses at each switch. A failed parse is kept in the same way,
 * with its error and a null renderer.
 */
#include "qv4host.h"

#include "renderer.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>

#include <sys/stat.h>

namespace plugin {

namespace {

// What tells a changed file from an unchanged one: identity, size and both
// change times to the nanosecond.
struct Stamp
{
    bool exists = false;
    qint64 dev = 0, ino = 0, size = 0, mtime = 0, ctime = 0;
    bool operator==(const Stamp &) const = default;
};

// A failed stat yields the default stamp, so a file that stays missing compares as unchanged, and
// its appearance later counts as a change.
Stamp stampOf(const QString &path)
{
    struct stat st
    { };
    Stamp s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = qint64(st.st_dev);
    s.ino = qint64(st.st_ino);
    s.size = qint64(st.st_size);
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005.
    s.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctime = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace

// The entries of `watched` and `stamps` pair up by index, so both must be appended together. The
// renderer is set after a successful parse and stays null otherwise.
struct Qv4Host::Entry
{
    QString path;
    QList<QString> watched; // the file, then its pictures
    QList<Stamp> stamps;
    std::shared_ptr<TicketRenderer> renderer;
    PluginError error;

    bool current(const QString &p) const
    {
        if (p != path)
            return false;
        for (qsizetype i = 0; i < watched.size(); ++i)
            if (!(stampOf(watched[i]) == stamps[i]))
                return false;
        return true;
    }
};

Qv4Host::Qv4Host() = default;
Qv4Host::~Qv4Host() = default;

Qv4Host::Entry &Qv4Host::load(const QString &path)
{
    if (m_entry && m_entry->current(path))
        return *m_entry;
    auto e = std::make_unique<Entry>();
    e->path = path;
    e->watched << path;
    // Stamped before reading: a change made while it is read is seen next time.
    e->stamps << stampOf(path);
    ++m_parses;
    ParseResult r = path.isEmpty() ? ParseResult{std::nullopt, PluginError{QStringLiteral("no file named"), 0, 0, {}}}
                                   : parsePluginFile(path);
    if (r.plugin) {
        // Picture names are resolved against the plug-in file's folder, not the working directory.
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const Item &item : r.plugin->items)
            if (const auto *pic = std::get_if<PictureItem>(&item)) {
                const QString picPath = folder.filePath(pic->file);
                e->watched << picPath;
                e->stamps << stampOf(picPath);
            }
        e->renderer = std::make_shared<TicketRenderer>(std::move(*r.plugin));
    } else {
        e->error = r.error;
    }
    // This destroys the previous entry, so a reference from an earlier load() must not be kept. A
    // renderer already handed out lives on through its shared pointer.
    m_entry = std::move(e);
    return *m_entry;
}

PluginError Qv4Host::check(const QString &path)
{
    return load(path).error;
}

std::shared_ptr<TicketRenderer> Qv4Host::renderer(const QString &path)
{
    return load(path).renderer;
}

int Qv4Host::Qv4_GetPlgInfo(const QString &path, PlgInfo &info)
{
    const auto r = renderer(path);
    if (!r)
        return 0;
    info = plgInfoOf(r->plugin());
    return 1;
}

void Qv4Host::Qv4_SetPlgComment(const QString &path, QPlainTextEdit *box)
{
    const auto r = renderer(path);
    if (r && box)
        box->setPlainText(r->plugin().comment);
}

void Qv4Host::Qv4_SetCorpAddList(const QString &path, QComboBox *list)
{
    const auto r = renderer(path);
    if (!r || !list)
        return;
    list->addItems(r->plugin().companies);
    // The first company is chosen until the operator picks another.
    if (list->currentIndex() < 0 && list->count() > 0)
        list->setCurrentIndex(0);
}

void Qv4Host::Qv4_DrawSeiriken(const QString &path, QPaintDevice *dc, const QString &stop, const QString &date,
                               const QString &time, qint32 route, qint16 ticket, qint16 row, qint16 company)
{
    // Cleared before any early return, so a failed call does not leave the notes or the drawing of
    // an earlier ticket behind.
    m_lastNotes.clear();
    m_lastDrawing.reset();
    const auto r = renderer(path);
    if (!r || !dc)
        return;
    QPainter p(dc);
    if (!p.isActive())
        return;
    const TicketArgs args{stop, date, time, route, ticket, row, company};
    r->draw(p, args);
    m_lastNotes = r->notes();
    m_lastDrawing = Drawing{path, args};
}

} // namespace plugin
