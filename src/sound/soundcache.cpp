/*
 * Keeps decoded sounds in memory, keyed by canonical path and checked against a stamp of the file
 * on disk. A lookup takes the stamp first, answers from the map if it matches, and otherwise
 * decodes with the mutex released and stores the result. The map, the recency list and the byte
 * total describe the same entries and change together under the mutex. Sounds taken out are
 * gathered in a vector, so that freeing large buffers does not hold up other threads.
 */
#include "sound/soundcache.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace sound {

bool stampOf(const QString &canonicalPath, FileStamp *stamp)
{
    struct stat st
    { };
    if (::stat(QFile::encodeName(canonicalPath).constData(), &st) != 0)
        return false;
    stamp->device = std::uint64_t(st.st_dev);
    stamp->inode = std::uint64_t(st.st_ino);
    stamp->size = std::int64_t(st.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. The cast comes first so
    // that the product is computed in 64 bits.
    stamp->modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp->changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

SoundCache::SoundCache(std::size_t maxBytes) : m_maxBytes(maxBytes) { }

std::size_t SoundCache::bytesOf(const Pcm &pcm)
{
    // Capacity, not size, as spare room in the vector takes memory too.
    return sizeof(Pcm) + pcm.samples.capacity() * sizeof(float);
}

void SoundCache::erase(Entries::iterator it, std::vector<PcmPtr> &dropped)
{
    m_bytes -= it->second.bytes;
    // The list node goes before the map entry, which holds the only iterator to it.
    m_lru.erase(it->second.use);
    dropped.push_back(std::move(it->second.pcm));
    m_entries.erase(it);
}

PcmPtr SoundCache::get(const QString &path, const Decoder &decode, QString *error)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    FileStamp before;
    if (m_maxBytes == 0 || canonical.isEmpty() || !stampOf(canonical, &before)) {
        // Nothing to key it by (or no cache): the decoder has the last word.
        {
            std::lock_guard lock(m_mutex);
            ++m_decodes;
        }
        return decode(path, error);
    }

    std::vector<PcmPtr> dropped; // freed after the lock is given back
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(canonical);
        if (it != m_entries.end()) {
            if (it->second.stamp == before) {
                ++m_hits;
                // Splicing relinks the node without copying it, so the iterator kept in the entry
                // stays valid.
                m_lru.splice(m_lru.begin(), m_lru, it->second.use);
                if (!it->second.pcm && error)
                    *error = it->second.error;
                return it->second.pcm;
            }
            // The file has changed since: its old sound goes.
            erase(it, dropped);
        }
        ++m_decodes;
    }
    // Lets go of the outdated sound before decoding, so that the cache does not hold it beside the
    // new one.
    dropped.clear();

    // Decoded without the lock: a long MIDI piece must not hold up others.
    // The sound is kept under the stamp taken before the file was read, so
    // a file written to meanwhile no longer matches and is read again.
    QString why;
    PcmPtr pcm = decode(path, &why);
    if (error)
        *error = why;
    const std::size_t bytes = pcm ? bytesOf(*pcm) : kFailureBytes;
    // A sound larger than the whole bound is handed out but not kept; storing it would push out
    // everything else.
    if (bytes > m_maxBytes)
        return pcm;
    {
        std::lock_guard lock(m_mutex);
        insert(canonical, Entry{before, pcm, pcm ? QString() : why, bytes, {}}, dropped);
    }
    return pcm;
}

void SoundCache::insert(const QString &canonical, Entry entry, std::vector<PcmPtr> &dropped)
{
    // Another thread may have decoded the same file meanwhile; its entry is replaced, so the bytes
    // are not counted twice.
    auto it = m_entries.find(canonical);
    if (it != m_entries.end())
        erase(it, dropped);
    // With a bound of 1000, 900 held and 300 coming, entries go until at most 700 are held.
    while (!m_lru.empty() && m_bytes + entry.bytes > m_maxBytes)
        erase(m_entries.find(m_lru.back()), dropped);
    m_lru.push_front(canonical);
    entry.use = m_lru.begin();
    m_bytes += entry.bytes;
    m_entries.emplace(canonical, std::move(entry));
}

SoundCache::Known SoundCache::peek(const QString &path, PcmPtr *pcm, QString *error)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    FileStamp now;
    if (m_maxBytes == 0 || canonical.isEmpty() || !stampOf(canonical, &now))
        return Known::Nothing;
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(canonical);
    // An outdated entry is left in place here; the next get() replaces it.
    if (it == m_entries.end() || !(it->second.stamp == now))
        return Known::Nothing;
    ++m_hits;
    m_lru.splice(m_lru.begin(), m_lru, it->second.use);
    if (!it->second.pcm) {
        if (error)
            *error = it->second.error;
        return Known::Failure;
    }
    *pcm = it->second.pcm;
    return Known::Sound;
}

SoundCache::Stats SoundCache::stats() const
{
    std::lock_guard lock(m_mutex);
    return Stats{m_hits, m_decodes, m_entries.size(), m_bytes};
}

void SoundCache::clear()
{
    // Declared before the lock and so destroyed after it: the sounds are freed once the mutex is
    // released. The hit and decode counts are kept.
    std::vector<PcmPtr> dropped;
    std::lock_guard lock(m_mutex);
    for (auto &[path, entry] : m_entries)
        dropped.push_back(std::move(entry.pcm));
    m_entries.clear();
    m_lru.clear();
    m_bytes = 0;
}

void SoundCache::forget(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    std::vector<PcmPtr> dropped; // freed after the lock is given back
    std::lock_guard lock(m_mutex);
    if (auto it = m_entries.find(canonical); it != m_entries.end())
        erase(it, dropped);
}

} // namespace sound
