#pragma once

#include <QByteArray>
#include <QString>

namespace sound {

// Limits of a MIDI file handed to the synthesiser.
inline constexpr qsizetype kMaxMidiBytes = 4 << 20; // far beyond any chime or melody
inline constexpr int kMaxMidiTracks = 256;

// True when the bytes are a well-formed Standard MIDI File: a header, as many
// track chunks as it names (other chunks are skipped), and in every track
// events that end exactly at the end of the chunk, each with its data in
// range. The synthesiser's own reader can loop without end on a broken
// file, so nothing else is handed to it. `error` names the fault.
bool checkMidiFile(const QByteArray &bytes, QString *error);

} // namespace sound
