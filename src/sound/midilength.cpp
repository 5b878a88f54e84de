#include "sound/midilength.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace sound {

namespace {

class Reader
{
public:
    Reader(const QByteArray &bytes, qsizetype from, qsizetype to) : m_bytes(bytes), m_at(from), m_end(to) { }
    bool atEnd() const { return m_at >= m_end; }
    bool byte(std::uint32_t *out)
    {
        if (m_at >= m_end)
            return false;
        *out = std::uint8_t(m_bytes[m_at++]);
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool vlq(std::uint32_t *out)
    {
        *out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t b = 0;
            if (!byte(&b))
                return false;
            *out = (*out << 7) | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool skip(std::uint32_t n)
    {
        if (n > std::uint32_t(m_end - m_at))
            return false;
        m_at += n;
        return true;
    }
    qsizetype at() const { return m_at; }

private:
    const QByteArray &m_bytes;
    qsizetype m_at;
    const qsizetype m_end;
};

std::uint32_t be(const QByteArray &b, qsizetype at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

using Tempos = std::map<std::uint64_t, std::uint32_t>; // tick → µs a quarter

// A meta event, after its 0xff; `ended` at the end of the track.
bool metaEvent(Reader &r, std::uint64_t tick, Tempos &tempos, bool *ended)
{
    std::uint32_t type = 0, len = 0;
    if (!r.byte(&type) || !r.vlq(&len))
        return false;
    if (type == 0x51 && len == 3) {
        std::uint32_t a = 0, c = 0, d = 0;
        if (!r.byte(&a) || !r.byte(&c) || !r.byte(&d))
            return false;
        tempos[tick] = (a << 16) | (c << 8) | d;
    } else if (!r.skip(len)) {
        return false;
    }
    *ended = type == 0x2f;
    return true;
}

// A channel event: one data byte or two; without a status byte of its own
// it runs on the one before, and `b` is its first.
bool channelEvent(Reader &r, std::uint32_t b, std::uint32_t &status)
{
    if (b & 0x80) {
        status = b;
        if (!r.skip(1))
            return false;
    } else if (!status) {
        return false;
    }
    const std::uint32_t kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 || r.skip(1);
}

// Moves `lastTick` on to the track's last tick and collects its tempo
// changes; false on a broken track.
bool scanTrack(Reader r, Tempos &tempos, std::uint64_t *lastTick)
{
    std::uint64_t tick = 0;
    std::uint32_t status = 0;
    while (!r.atEnd()) {
        std::uint32_t delta = 0, b = 0;
        if (!r.vlq(&delta) || !r.byte(&b))
            return false;
        tick += delta;
        if (b == 0xff) {
            bool ended = false;
            if (!metaEvent(r, tick, tempos, &ended))
                return false;
            if (ended)
                break;
            continue;
        }
        if (b == 0xf0 || b == 0xf7) {
            std::uint32_t len = 0;
            if (!r.vlq(&len) || !r.skip(len))
                return false;
            continue;
        }
        if (!channelEvent(r, b, status))
            return false;
    }
    *lastTick = std::max(*lastTick, tick);
    return true;
}

double secondsOf(std::uint64_t lastTick, std::uint32_t division, const Tempos &tempos)
{
    if (division & 0x8000) {
        // Frames a second (as a negative byte) times ticks a frame.
        const int fps = -int(std::int8_t(division >> 8));
        const int perFrame = int(division & 0xff);
        return fps > 0 && perFrame > 0 ? double(lastTick) / (fps * perFrame) : -1;
    }
    double seconds = 0;
    std::uint64_t from = 0;
    std::uint32_t tempo = 500000; // 120 a minute until told otherwise
    for (const auto &[tick, next] : tempos) {
        if (tick >= lastTick)
            break;
        seconds += double(tick - from) * tempo / 1e6 / division;
        from = tick;
        tempo = next;
    }
    seconds += double(lastTick - from) * tempo / 1e6 / division;
    return seconds;
}

} // namespace

double midiLength(const QByteArray &smf)
{
    if (smf.size() < 14 || !smf.startsWith("MThd") || be(smf, 4, 4) < 6)
        return -1;
    const std::uint32_t tracks = be(smf, 10, 2);
    const std::uint32_t division = be(smf, 12, 2);
    if (division == 0)
        return -1;
    Tempos tempos;
    std::uint64_t lastTick = 0;
    qsizetype at = 8 + qsizetype(be(smf, 4, 4));
    for (std::uint32_t t = 0; t < tracks; ++t) {
        if (at + 8 > smf.size())
            return -1;
        const qsizetype length = qsizetype(be(smf, at + 4, 4));
        const bool track = smf.mid(at, 4) == "MTrk";
        const qsizetype begin = at + 8;
        if (length > smf.size() - begin)
            return -1;
        at = begin + length;
        if (!track) {
            --t; // an unknown chunk is passed over
            continue;
        }
        if (!scanTrack(Reader(smf, begin, begin + length), tempos, &lastTick))
            return -1;
    }
    return secondsOf(lastTick, division, tempos);
}

} // namespace sound
