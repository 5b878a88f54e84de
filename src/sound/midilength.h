#pragma once

#include <QByteArray>

namespace sound {

// How long the events of a Standard MIDI File last, in seconds, read from
// its tracks and tempo changes without rendering it: a piece far longer
// than a sound may be is refused at once. Negative when the file cannot be
// read this way (the synthesiser then has the last word).
double midiLength(const QByteArray &smf);

} // namespace sound
