#include "sound/soundcache.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace sound {

bool stampOf(const QString &canonicalPath, FileStamp *stamp)
{
    struct stat st{};
    if (::stat(QFile::encodeName(canonicalPath).constData(), &st) != 0)
        return false;
    stamp->device = std::uint64_t(st.st_dev);
    stamp->inode = std::uint64_t(st.st_ino);
    stamp->size = std::int64_t(st.st_size);
    stamp->modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp->changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

SoundCache::SoundCache(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

std::size_t SoundCache::bytesOf(const Pcm &pcm)
{
    return sizeof(Pcm) + pcm.samples.capacity() * sizeof(float);
}

void SoundCache::erase(Entries::iterator it, std::vector<PcmPtr> &dropped)
{
    m_bytes -= it->second.bytes;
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
                m_lru.splice(m_lru.begin(), m_lru, it->second.use);
                return it->second.pcm;
            }
            // The file has changed since: its old sound goes.
            erase(it, dropped);
        }
        ++m_decodes;
    }
    dropped.clear();

    // Decoded without the lock: a long MIDI piece must not hold up others.
    // The sound is kept under the stamp taken before the file was read, so
    // a file written to meanwhile no longer matches and is read again.
    PcmPtr pcm = decode(path, error);
    if (!pcm)
        return nullptr;
    const std::size_t bytes = bytesOf(*pcm);
    if (bytes > m_maxBytes)
        return pcm;

    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(canonical);
        if (it != m_entries.end())
            erase(it, dropped);
        while (!m_lru.empty() && m_bytes + bytes > m_maxBytes)
            erase(m_entries.find(m_lru.back()), dropped);
        m_lru.push_front(canonical);
        m_entries.emplace(canonical, Entry{before, pcm, bytes, m_lru.begin()});
        m_bytes += bytes;
    }
    return pcm;
}

SoundCache::Stats SoundCache::stats() const
{
    std::lock_guard lock(m_mutex);
    return Stats{m_hits, m_decodes, m_entries.size(), m_bytes};
}

void SoundCache::clear()
{
    std::vector<PcmPtr> dropped;
    std::lock_guard lock(m_mutex);
    for (auto &[path, entry] : m_entries)
        dropped.push_back(std::move(entry.pcm));
    m_entries.clear();
    m_lru.clear();
    m_bytes = 0;
}

} // namespace sound
