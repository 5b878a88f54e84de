#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace sound {

// Every .htsvoice file in the folders and their subfolders, by path.
QStringList findVoices(const QStringList &folders);

// The text in pieces the synthesiser's front end takes whole: one per
// sentence (after 。, ！, ？), a sentence longer than `maxBytes` (of UTF-8,
// ASCII counted as its full-width form) split after its commas (、, ，, ","),
// a run without any cut at the limit on a character boundary. Line ends
// become blanks, as the program reads only one line.
QStringList splitForSynthesis(const QString &text, int maxBytes);

// 16-bit PCM samples of a WAV file as the synthesiser writes it.
struct SpeechPcm
{
    std::vector<std::int16_t> samples; // interleaved
    int rate = 0;
    int channels = 0;
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};
// Nothing for a file that is not 16-bit PCM of one or two channels at a
// rate between kMinSpeechRate and kMaxSpeechRate.
std::optional<SpeechPcm> parseWav(const QByteArray &bytes);
inline constexpr int kMinSpeechRate = 8000;
inline constexpr int kMaxSpeechRate = 192000;
// What is read of the synthesiser's WAV: some three minutes at 48 kHz, far
// more than one piece of text makes.
inline constexpr qint64 kMaxSpeechWavBytes = qint64(32) << 20;

// The synthesiser begins each piece with some 0.4 s of silence: after a
// chime the words should follow at once. 30 ms of it are kept, so that the
// first syllable's onset is whole.
inline constexpr int kKeptLeadingSilenceMs = 30;
void trimLeadingSilence(SpeechPcm &pcm);

} // namespace sound
