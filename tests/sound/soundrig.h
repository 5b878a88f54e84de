#pragma once

#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "sound/soundcache.h"
#include "testsounds.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <memory>
#include <vector>

namespace testsounds {

// A real engine on the null output that records what it mixes, with the
// sound files of one test in a temporary folder.
struct Rig
{
    explicit Rig(std::size_t cacheBytes = sound::SoundCache::kDefaultMaxBytes)
    {
        sound::EngineOptions options;
        options.output = sound::EngineOptions::Output::Null;
        options.capturePath = dir.filePath(QStringLiteral("mix.wav"));
        options.cacheBytes = cacheBytes;
        engine = std::make_unique<sound::Engine>(options);
        api = std::make_unique<sound::mdlSndAPI>(*engine);
    }

    QString tone(const QString &name, double hz, double seconds)
    {
        const QString p = dir.filePath(name);
        return writeTone(p, hz, seconds) ? p : QString();
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString p = dir.filePath(name);
        return writeBytes(p, bytes) ? p : QString();
    }
    std::int64_t now() const { return engine->framesMixed(); }
    // Lets the output mix `ms` more milliseconds, letting events run, however
    // long a busy machine takes: the mixer's own count says when, not the
    // wall clock. False when it did not get there in two minutes.
    bool mixFor(int ms)
    {
        const std::int64_t until = now() + std::int64_t(ms) * sound::kOutputRate / 1000;
        return QTest::qWaitFor([&] { return now() >= until; }, 120000);
    }
    // Stops the output and gives what it mixed.
    std::vector<float> mixed()
    {
        api.reset();
        engine.reset();
        return readStereo(dir.filePath(QStringLiteral("mix.wav")));
    }

    QTemporaryDir dir;
    std::unique_ptr<sound::Engine> engine;
    std::unique_ptr<sound::mdlSndAPI> api;
};

} // namespace testsounds
