#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace testsounds {

// Writes a sine tone with libsndfile. `format` is a libsndfile major|minor
// format (WAV 16-bit by default); an MP3 format writes an MP3.
bool writeTone(const QString &path, double hz, double seconds, int rate = 44100, int channels = 1, int format = 0,
               double amplitude = 0.5);
bool writeToneMp3(const QString &path, double hz, double seconds, int rate = 44100);
bool writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
// The MP3 without its first frame when that carries the encoder's length tag
// (Xing/Info): what many encoders write, and what a decoder cannot trim the
// encoder's padding by.
QByteArray withoutLengthTag(const QByteArray &mp3);

// A Standard MIDI File, format 0, 480 ticks a quarter at 120 BPM: a piano
// playing `notes` quarter notes (0.5 s each) one after the other.
QByteArray midiPhrase(int notes = 2);

// A WAV header announcing no samples at all.
QByteArray headerOnlyWav();
// A 16-bit mono WAV of the samples.
QByteArray monoWav(int rate, const std::vector<std::int16_t> &samples);

// Tiny files that would make a decoder work long or allocate much: each
// must be refused quickly and cheaply.
struct HostileSound
{
    const char *name;
    QByteArray bytes;
};
QList<HostileSound> hostileSounds();

// Interleaved stereo float samples of a WAV file (a null output capture).
std::vector<float> readStereo(const QString &path, int *rate = nullptr);

// Level of one frequency in frames [from, to) of the left side (Goertzel),
// as the amplitude of a sine of that frequency.
double toneLevel(const std::vector<float> &stereo, double hz, long long from, long long to, int rate = 48000);
// Largest absolute sample in frames [from, to).
double peak(const std::vector<float> &stereo, long long from, long long to);
// First and one past the last frame louder than `threshold`; -1 when none.
long long firstLoud(const std::vector<float> &stereo, float threshold = 0.01f, long long from = 0);
long long lastLoud(const std::vector<float> &stereo, float threshold = 0.01f);

} // namespace testsounds
