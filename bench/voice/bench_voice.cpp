// The announcements' speech as the operator meets it, in the whole simulator
// on the null output:
//  - 送り until the first speech samples are in the audio engine's stream,
//    for announcements synthesised ahead and for ones not yet synthesised,
//    next to the time the synthesiser itself takes for the same texts;
//  - the longest gap of the user-interface event loop while a route's
//    announcements are synthesised ahead, next to the same measurement with
//    nothing synthesised.
//
//   bench_voice                       (offscreen)
//   bench_voice --demo --capture F    route 1 of the examples, one 送り with
//                                     its chime, the mix written to F

#include "benchsupport/benchutil.h"

#include "app/owner.h"
#include "host/fonts.h"
#include "sound/openjtalk.h"
#include "sound/tapefile.h"
#include "support/control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using support::control;

using Clock = std::chrono::steady_clock;

using bench::median;
using bench::ms;

namespace {

// The longest gap between turns of the event loop while `busy` holds.
double longestGap(const std::function<bool()> &busy, int atMostMs)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer t;
    t.start();
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = t.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
        if (!busy() || total.elapsed() > atMostMs)
            loop.quit();
    });
    tick.start(1);
    loop.exec();
    return double(worst) / 1e6;
}

// One run of the synthesiser on the text, as the engine runs it.
double synthesisMs(const sound::OpenJTalkEngine &e, const QString &text, const QString &out)
{
    const sound::VoiceSettings s = e.settings();
    const sound::OpenJTalkSetup setup = sound::OpenJTalkSetup::defaults();
    QProcess p;
    const auto begin = Clock::now();
    p.start(e.program(),
            {"-x", setup.dictionary, "-m", s.voice, "-r", QString::number(s.speed, 'f', 2), "-fm",
             QString::number(s.pitch, 'f', 1), "-ow", out});
    p.waitForStarted();
    p.write(text.toUtf8() + '\n');
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return ms(Clock::now() - begin);
}

void click(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

void setRoute(panel::frmCtl &panel, int digit)
{
    click(control<QPushButton>(panel, "CommandButton1", 10));
    click(control<QPushButton>(panel, "CommandButton1", digit));
    click(control<QPushButton>(panel, "Command1", 1));
}

// 送り, then the event loop until the first samples are pushed; the time
// from the press, or -1.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    return done();
}

double pressUntilSamples(sound::OpenJTalkEngine &e, panel::frmCtl &panel)
{
    QPushButton *const next = control<QPushButton>(panel, "cmdTapeNext");
    const auto before = e.lastTiming().firstSamples;
    const auto t0 = Clock::now();
    click(next);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 30000) {
        const auto t = e.lastTiming().firstSamples;
        if (t != before && t > t0)
            return ms(t - t0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    const bool demo = args.contains(QStringLiteral("--demo"));
    const qsizetype captureAt = args.indexOf(QStringLiteral("--capture"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    host::loadFontConfiguration();
    QApplication qapp(argc, argv);
    host::setUpFonts();

    app::Services quiet;
    quiet.soundOptions.output = sound::EngineOptions::Output::Null;
    if (captureAt >= 0 && captureAt + 1 < args.size())
        quiet.soundOptions.capturePath = args[captureAt + 1];
    QTemporaryDir noSettings; // every run a first start
    quiet.settingsPath = noSettings.filePath(QStringLiteral("bench_voice.in4"));
    app::Owner sim(std::move(quiet));
    panel::frmCtl &panel = sim.panel;
    const QString examples = QStringLiteral(FAREBOARD_EXAMPLES);

    QTemporaryDir dir;
    if (demo) {
        control<QLineEdit>(sim.options, "Text2", 0)->setText(examples);
        control<QLineEdit>(sim.options, "Text2", 1)->setText(examples);
        // The chime by the announcement's flag, played to its end before the words.
        control<QRadioButton>(sim.options, "Option2", 3)->setChecked(true);
        for (int k = 1; k <= 3; ++k)
            control<QLineEdit>(sim.options, "txtSelectSound", 3 + k)
                ->setText(examples + QStringLiteral("/sounds/tape%1.wav").arg(k));
    } else {
        // Route 1's fares with announcements of some twenty characters, each
        // stepping the board along, and no chime.
        QFile::copy(examples + QStringLiteral("/1.hy3"), dir.filePath(QStringLiteral("1.hy3")));
        QList<sound::TapeRecord> tape;
        for (const char *stop :
             {"中央通り", "本町二丁目", "市役所前", "桜町", "図書館前", "東小学校", "若葉台入口", "若葉台",
              "旭町三丁目", "郵便局前", "緑ヶ丘団地", "川端橋", "新田", "北高校前", "上原", "工業団地"})
            tape.append(
                {QStringLiteral("次は%1です、お降りの方はお知らせください。").arg(QString::fromUtf8(stop)), 1, 0});
        QFile f(dir.filePath(QStringLiteral("1tp.csv")));
        f.open(QIODevice::WriteOnly);
        f.write(sound::encodeTapeFile(tape));
        f.close();
        control<QLineEdit>(sim.options, "Text2", 0)->setText(dir.path());
        control<QLineEdit>(sim.options, "Text2", 1)->setText(dir.path());
    }
    sim.start();
    auto *speech = dynamic_cast<sound::OpenJTalkEngine *>(panel.tape().speechEngineObject());
    if (!speech) {
        std::fprintf(stderr, "bench_voice: no speech engine (%s)\n",
                     qPrintable(control<QGroupBox>(panel, "grpK_Tape")->title()));
        return 1;
    }

    setRoute(panel, 1); // includes the 3 s lamp test, while the route is synthesised ahead
    if (panel.tape().TapeCount() < 2) {
        std::fprintf(stderr, "bench_voice: the announcements of route 1 did not load\n");
        return 1;
    }

    if (demo) {
        QElapsedTimer t;
        t.start();
        while (!speech->isPrepared(panel.tape().TapeData(1).TapeText) && t.elapsed() < 30000)
            QTest::qWait(10);
        const std::int64_t before = sim.soundEngine()->framesMixed();
        click(control<QPushButton>(panel, "cmdTapeNext"));
        QTest::qWait(50);
        while (speech->isSpeaking())
            QTest::qWait(20);
        const double seconds = double(sim.soundEngine()->framesMixed() - before) / 48000.0;
        std::printf("送り: 「%s」 (ChimeFlag %d) with its chime, %.2f s of mix\n",
                    qPrintable(panel.tape().TapeData(1).TapeText), panel.tape().GetChimeFlag(1), seconds);
        QTest::qWait(300);
        return 0;
    }

    // Synthesis ahead, again with other settings, while the loop is watched.
    waitFor([&] { return speech->idle(); }, 120000);
    const double idleGap = longestGap([] { return true; }, 3000);
    sound::VoiceSettings other = speech->settings();
    other.speed += 0.01;
    const auto aheadStart = Clock::now();
    speech->setSettings(other);
    const double aheadGap = longestGap([&] { return !speech->idle(); }, 120000);
    const double aheadSeconds = ms(Clock::now() - aheadStart) / 1000;

    // Prepared: 送り over the first rows.
    std::vector<double> prepared, preparedSynth;
    for (int i = 0; i < 6; ++i) {
        const QString text = panel.tape().TapeData(panel.tape().TapeIndex() + 1).TapeText;
        prepared.push_back(pressUntilSamples(*speech, panel));
        preparedSynth.push_back(synthesisMs(*speech, text, dir.filePath(QStringLiteral("b.wav"))));
    }

    // Not yet synthesised: other settings again, nothing prepared ahead.
    other.speed += 0.01;
    speech->setSettings(other);
    speech->prepare({});
    waitFor([&] { return speech->idle(); }, 60000);
    std::vector<double> cold, coldSynth, coldEngineSynth;
    int chars = 0;
    for (int i = 0; i < 6; ++i) {
        const QString text = panel.tape().TapeData(panel.tape().TapeIndex() + 1).TapeText;
        if (speech->isPrepared(text)) {
            click(control<QPushButton>(panel, "cmdTapeNext"));
            continue;
        }
        QTest::qWait(200); // the earlier synthesis and speech settle
        cold.push_back(pressUntilSamples(*speech, panel));
        coldEngineSynth.push_back(speech->lastTiming().synthesisMs);
        coldSynth.push_back(
            synthesisMs(*speech, sound::splitForSynthesis(text, 600).first(), dir.filePath(QStringLiteral("b.wav"))));
        chars = int(sound::splitForSynthesis(text, 600).first().size());
    }
    control<QPushButton>(panel, "cmdTapeStop")->click();

    std::printf("送り → first speech samples, prepared     : median %6.1f ms, worst %6.1f ms (target <= 30)\n",
                median(prepared), *std::max_element(prepared.begin(), prepared.end()));
    std::printf("   synthesis of the same texts, one run   : median %6.1f ms  (ratio %.3f)\n", median(preparedSynth),
                median(prepared) / median(preparedSynth));
    std::printf(
        "送り → first speech samples, not prepared : median %6.1f ms, worst %6.1f ms (%d characters; target <= 400)\n",
        median(cold), cold.empty() ? 0.0 : *std::max_element(cold.begin(), cold.end()), chars);
    std::printf("   synthesis inside the engine            : median %6.1f ms\n", median(coldEngineSynth));
    std::printf("   synthesis of the same texts, one run   : median %6.1f ms  (ratio %.2f)\n", median(coldSynth),
                median(cold) / median(coldSynth));
    std::printf("longest event-loop gap, synthesising ahead: %6.1f ms over %.1f s for %d texts (target <= 16)\n",
                aheadGap, aheadSeconds, panel.tape().TapeCount());
    std::printf("   the same with nothing synthesised      : %6.1f ms over 3.0 s  (ratio %.2f)\n", idleGap,
                aheadGap / idleGap);
    return 0;
}
