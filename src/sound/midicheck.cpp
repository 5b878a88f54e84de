/*
 * Walks the bytes of a MIDI file from its header to its last track and stops at the first fault,
 * which it reports as text. checkMidiFile() reads the header and cuts out one chunk at a time;
 * checkTrack() then walks that chunk's events with a Reader of its own, so an event cannot borrow
 * bytes from the next chunk. The meta and channel helpers return a fault text or null, and
 * checkTrack() puts the track number in front of it. Within a track, the running status and the
 * end-of-track flag carry over from event to event.
 */
#include "sound/midicheck.h"

namespace sound {
namespace {

// A cursor over bytes it does not own, so the buffer must outlive it. A copy moves on without
// moving the original.
class Reader
{
public:
    Reader(const uchar *data, qsizetype size) : m_p(data), m_end(data + size) { }

    qsizetype left() const { return m_end - m_p; }
    bool u8(uint &v)
    {
        if (left() < 1)
            return false;
        v = *m_p++;
        return true;
    }
    bool be(int bytes, quint32 &v)
    {
        // Tested for the whole number at once, so a failed read consumes nothing. The first byte
        // is the highest: 01 E0 gives 480.
        if (left() < bytes)
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | *m_p++;
        return true;
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    bool vlq(quint32 &v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint b = 0;
            if (!u8(b))
                return false;
            // The high bit only says that another byte follows: 81 48 gives 1 * 128 + 72 = 200.
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        // Four bytes that all ask for another one are refused, which bounds a value to 28 bits.
        return false;
    }
    bool skip(quint32 n)
    {
        if (left() < qsizetype(n))
            return false;
        m_p += n;
        return true;
    }
    const uchar *pos() const { return m_p; }

private:
    const uchar *m_p;
    const uchar *m_end;
};

bool fail(QString *error, const QString &text)
{
    // Callers may pass no `error`; the constant false lets them report and return in one
    // statement.
    if (error)
        *error = text;
    return false;
}

// Data bytes that follow a channel status.
int dataBytes(uint status)
{
    // The low four bits are the channel number and play no part in the length.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// What is wrong with a meta event (after its 0xFF), or nothing; `ended` at
// the end of the track.
const char *metaEventFault(Reader &in, bool &ended)
{
    uint type = 0;
    quint32 length = 0;
    if (!in.u8(type) || type >= 0x80 || !in.vlq(length))
        return "broken meta event";
    // Kept before the skip, so that the data can be looked at once it is known to lie inside the
    // track.
    const uchar *data = in.pos();
    if (!in.skip(length))
        return "a meta event runs past the track";
    // The length is tested first, so the three bytes are read only when they are there. 07 A1 20
    // is 500000 µs a quarter; zero is refused.
    if (type == 0x51 && (length != 3 || (data[0] | data[1] | data[2]) == 0))
        return "broken tempo";
    if (type == 0x2F) {
        if (in.left() != 0)
            return "events after the end of the track";
        ended = true;
    }
    return nullptr;
}

// What is wrong with a channel message whose first byte is `status`, or
// nothing.
const char *channelMessageFault(Reader &in, uint status, uint &running)
{
    // checkTrack() has already taken 0xF0, 0xF7 and 0xFF, so this meets the other system messages.
    if (status >= 0xF1)
        return "a system message that has no place in a file";
    int n = 0;
    if (status < 0x80) {
        // Running status: this byte is the first data byte.
        if (running == 0)
            return "data without a status";
        // After 90 3C 40, an event 3E 40 arrives here with 3E as `status`, which leaves one byte
        // to read.
        n = dataBytes(running) - 1;
    } else {
        running = status;
        n = dataBytes(status);
    }
    for (int i = 0; i < n; ++i) {
        uint b = 0;
        if (!in.u8(b) || b >= 0x80)
            return "broken channel message";
    }
    return nullptr;
}

bool checkTrack(Reader in, int track, QString *error)
{
    const auto at = [track](const char *what) {
        return QStringLiteral("MIDI track %1: %2").arg(track).arg(QLatin1String(what));
    };
    // Zero stands for no status yet; a real one is at least 0x80.
    uint running = 0;
    bool ended = false;
    while (in.left() > 0) {
        quint32 delta = 0;
        if (!in.vlq(delta))
            return fail(error, at("broken delta time"));
        uint status = 0;
        if (!in.u8(status))
            return fail(error, at("an event is missing"));
        if (status == 0xFF) {
            if (const char *fault = metaEventFault(in, ended))
                return fail(error, at(fault));
            // A meta or system exclusive event cancels running status, so the next channel message
            // must bring its own.
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!in.vlq(length) || !in.skip(length))
                return fail(error, at("a system exclusive message runs past the track"));
            running = 0;
            continue;
        }
        if (const char *fault = channelMessageFault(in, status, running))
            return fail(error, at(fault));
    }
    // Reached when the bytes run out between two events, and also for an empty chunk.
    if (!ended)
        return fail(error, at("no end of track"));
    return true;
}

} // namespace

bool checkMidiFile(const QByteArray &bytes, QString *error)
{
    if (bytes.size() > kMaxMidiBytes)
        return fail(error, QStringLiteral("a MIDI file larger than %1 bytes").arg(kMaxMidiBytes));
    Reader in(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    quint32 id = 0, length = 0, format = 0, tracks = 0, division = 0;
    // The chain reads the fields in file order and stops at the first failure. `length` is known
    // to be at least 6 before the subtraction, which therefore cannot wrap; a longer header has
    // its extra bytes skipped.
    if (!in.be(4, id) || id != 0x4D546864 /* MThd */ || !in.be(4, length) || length < 6 || !in.be(2, format)
        || !in.be(2, tracks) || !in.be(2, division) || !in.skip(length - 6))
        return fail(error, QStringLiteral("no MIDI header"));
    if (format > 2 || (format == 0 && tracks != 1))
        return fail(error, QStringLiteral("MIDI format %1 with %2 tracks").arg(format).arg(tracks));
    if (tracks < 1 || tracks > quint32(kMaxMidiTracks))
        return fail(error, QStringLiteral("%1 MIDI tracks").arg(tracks));
    // With the top bit clear the rest is ticks a quarter; with it set, the low byte is ticks a
    // frame. Zero in either place would leave ticks without a duration.
    if ((division & 0x7FFF) == 0 || ((division & 0x8000) && (division & 0xFF) == 0))
        return fail(error, QStringLiteral("no MIDI time division"));
    int found = 0;
    while (found < int(tracks)) {
        if (!in.be(4, id) || !in.be(4, length))
            return fail(error, QStringLiteral("%1 of %2 MIDI tracks").arg(found).arg(tracks));
        // The synthesiser's reader has been seen to loop without end on
        // chunks of other kinds, which no chime or melody carries.
        if (id != 0x4D54726B /* MTrk */)
            return fail(error, QStringLiteral("a chunk other than a MIDI track"));
        const uchar *data = in.pos();
        if (!in.skip(length))
            return fail(error, QStringLiteral("MIDI track %1 runs past the file").arg(found + 1));
        // Counted before the check, so that faults number the tracks from 1.
        ++found;
        if (!checkTrack(Reader(data, qsizetype(length)), found, error))
            return false;
    }
    return true;
}

} // namespace sound
