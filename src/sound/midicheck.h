#pragma once

#include <QByteArray>
#include <QString>

namespace sound {

// Limits of a MIDI file handed to the synthesiser.
inline constexpr qsizetype kMaxMidiBytes = 4 << 20; // far beyond any chime or melody
inline constexpr int kMaxMidiTracks = 256;

// True when the bytes are a well-formed Standard MIDI File: a header, then
// exactly the track chunks it names and no chunk of another kind, and in
// every track events that end with the end of track exactly at the end of
// the chunk, each with its data in range. The synthesiser's own reader can
// loop without end on a broken file, so nothing else is handed to it.
// `error` names the fault.
bool checkMidiFile(const QByteArray &bytes, QString *error);

} // namespace sound
