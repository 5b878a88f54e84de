#pragma once

#include "sound/pcm.h"

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace sound {

// What a file looks like on disk: when any of it differs, the file has
// changed since it was decoded.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at `canonicalPath`; false when it cannot be read.
bool stampOf(const QString &canonicalPath, FileStamp *stamp);

// Decoded sounds kept for the next play of the same file, so that a chime
// played on every step (データ送り) is decoded once. A sound is kept under
// the file's canonical path (a symbolic link or "../" finds the same entry)
// together with the file's stamp; a file changed on disk is decoded afresh.
// The sounds held together stay under a bound in bytes, the least recently
// used going first. A failure is kept too, with its reason, so that a file
// that cannot be played costs one decode and not one on every key press; a
// file put right has a new stamp and is decoded afresh.
//
// Sounds are shared: the cache dropping one does not free it while a channel
// still holds it; the last holder frees it, which is never the audio thread
// (the mixer releases only on the caller's side).
class SoundCache
{
public:
    // 64 MiB: about 5 minutes of sound at 48 kHz stereo float.
    static constexpr std::size_t kDefaultMaxBytes = std::size_t(64) << 20;

    explicit SoundCache(std::size_t maxBytes = kDefaultMaxBytes);
    SoundCache(const SoundCache &) = delete;
    SoundCache &operator=(const SoundCache &) = delete;

    using Decoder = std::function<PcmPtr(const QString &path, QString *error)>;

    // The sound of the file as it is on disk now: from the cache, or decoded
    // with `decode` (and kept when it fits). Nothing, with the decoder's
    // reason, when it cannot be decoded.
    PcmPtr get(const QString &path, const Decoder &decode, QString *error = nullptr);

    // What is known of the file as it is on disk now, without decoding:
    // its sound, its failure (with the reason) or nothing yet.
    enum class Known { Nothing, Sound, Failure };
    Known peek(const QString &path, PcmPtr *pcm, QString *error = nullptr);

    struct Stats
    {
        std::uint64_t hits = 0; // served without decoding
        std::uint64_t decodes = 0; // the decoder was called
        std::size_t entries = 0;
        std::size_t bytes = 0;
    };
    Stats stats() const;
    std::size_t maxBytes() const { return m_maxBytes; }
    void clear();
    // Drops what is kept for the file, sound or failure.
    void forget(const QString &path);

    // Memory a decoded sound holds.
    static std::size_t bytesOf(const Pcm &pcm);

private:
    struct Entry
    {
        FileStamp stamp;
        PcmPtr pcm; // nothing for a failure
        QString error;
        std::size_t bytes = 0;
        std::list<QString>::iterator use; // place in m_lru
    };

    struct PathHash
    {
        std::size_t operator()(const QString &s) const { return qHash(s); }
    };
    using Entries = std::unordered_map<QString, Entry, PathHash>;

    // Under m_mutex. Dropped sounds are moved to `dropped` so that they are
    // freed after the lock is given back.
    void erase(Entries::iterator it, std::vector<PcmPtr> &dropped);
    void insert(const QString &canonical, Entry entry, std::vector<PcmPtr> &dropped);
    // What a kept failure counts against the bound.
    static constexpr std::size_t kFailureBytes = 256;

    const std::size_t m_maxBytes;
    mutable std::mutex m_mutex;
    Entries m_entries;
    std::list<QString> m_lru; // most recently used first
    std::size_t m_bytes = 0;
    std::uint64_t m_hits = 0;
    std::uint64_t m_decodes = 0;
};

} // namespace sound
