#pragma once

#include "sound/sndfileapi.h"

#include "sound/pcm.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sound {

// Converts interleaved float samples of any rate and channel count to the
// output format (stereo, kOutputRate). Mono is spread to both sides; of more
// than two channels the first two are kept.
bool toOutputFormat(const float *samples, std::int64_t frames, int channels, int rate, Pcm &out, QString *error);

// Decodes a file that libsndfile reads (WAV, MP3 and the rest of its formats;
// it tells them apart by content, not by name). A sound longer than
// kMaxSoundSeconds is refused before it fills the memory.
// libsndfile is opened from `library` on the first call.
//
// With `started`, a sound longer than a couple of seconds whose length the
// header gives exactly (WAV and the like, not MP3) is handed to `started`
// as soon as its first block is decoded, on the caller's thread, and goes
// on filling while it plays (see PcmFill); the same sound is returned when
// it is whole.
// A sound handed over that nobody holds any more is decoded no further:
// nothing is returned, with kDecodeAbandoned as the reason (no fault of the
// file's).
extern const QString kDecodeAbandoned;
PcmPtr decodeAudioFile(const QString &path, QString *error, const QString &library = defaultSndfileLibrary(),
                       const SoundStarted &started = {});

// True when the bytes begin like a Standard MIDI File, bare or wrapped in a
// RIFF "RMID" file as Windows keeps them.
bool looksLikeMidi(const QByteArray &head);
// The Standard MIDI File inside the bytes (unwrapped from RIFF "RMID"), or
// the bytes as they are.
QByteArray standardMidiFile(const QByteArray &bytes);

} // namespace sound
