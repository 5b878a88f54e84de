// Sound files through libsndfile (WAV, MP3 and the rest), decoded and brought
// to the output format as a channel opens them.

#include "fuzzcheck.h"

#include "sound/decode.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // libsndfile reads from a path; one file, rewritten for every input.
    static QTemporaryDir *dir = new QTemporaryDir;
    static const QString path = dir->filePath(QStringLiteral("sound.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    QString error;
    const sound::PcmPtr pcm = sound::decodeAudioFile(path, &error);
    if (!pcm) {
        FUZZ_REQUIRE(!error.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(pcm->samples.size() % sound::kOutputChannels == 0);
    // A handful of frames at a low rate can convert to none at 48 kHz: an
    // empty sound, which plays as silence.
    FUZZ_REQUIRE(pcm->frames() <= std::int64_t(601) * sound::kOutputRate);
    return 0;
}
