// Random operator actions on the real windows: keys, lists, route setting with
// routes that exist and that do not, steps, display clear, backlight,
// late-night, the announcement and preview buttons, the options with OK, the
// ticket plug-in picker with good and broken plug-ins and the company list.
// Fails on a crash (and, in the sanitizer build of scripts/soak.sh, on any
// sanitizer report) or on memory that keeps growing once the first thousand
// actions have warmed everything up.
//   FAREBOARD_SOAK_ACTIONS (default 3000), FAREBOARD_SOAK_SEED (default 274)

#include "host/cp932.h"
#include "host/fonts.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/windowsrig.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QtEndian>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// gcc defines __SANITIZE_ADDRESS__, clang answers through __has_feature.
#define FAREBOARD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test sits in an #if of its own because a compiler without __has_feature could not parse the
// call if it shared a line with the defined() check.
#define FAREBOARD_ASAN 1
#endif
#endif
#ifdef FAREBOARD_ASAN
// From the sanitizer's allocator interface (gcc installs no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using support::control;

namespace {

// Boxes counted, not kept: a soak shows thousands of them.
class CountingBoxes : public host::MessageBoxService
{
public:
    // Returns at once, so no box can stop the run. Yes/no questions get No, which keeps the
    // program from going on with whatever it asked about; other boxes get Ok.
    host::MsgAnswer show(QWidget *, const QString &, const QString &, host::MsgIcon, host::MsgButtons buttons) override
    {
        ++count;
        return buttons == host::MsgButtons::YesNo ? host::MsgAnswer::No : host::MsgAnswer::Ok;
    }
    long count = 0;
};

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second number in statm is the resident size in pages: 2500 pages of 4096 bytes make
    // 10000 KiB. A file that cannot be read gives 0, and the growth check at the end leaves out a
    // warm value of 0.
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Under AddressSanitizer the resident memory also holds the sanitizer's own
// records (a stack trace for every distinct allocating path, the quarantine
// of freed blocks), which grow on their own: there the heap in use is what
// is measured.
long memoryKiB()
{
#ifdef FAREBOARD_ASAN
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return residentKiB();
#endif
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    // A variable that is unset, not a number, zero or negative gives the fallback, so a seed of 0
    // runs as 274.
    return ok && v > 0 ? v : fallback;
}

QByteArray toneWav(int samples)
{
    QByteArray data(samples * 2, '\0');
    // Only the high byte of each 16-bit sample is set, which gives 0x2000 or its negative, 8192 or
    // -8192. The sign turns every 20 samples, so a full wave takes 40, which is 200 Hz at 8000
    // samples a second.
    for (int i = 0; i < samples; ++i)
        data[2 * i + 1] = char((i / 20) % 2 ? 0x20 : -0x20);
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // Uncompressed, one channel, 8000 samples and 16000 bytes a second, 2 bytes a sample, 16 bits.
    // The lengths are passed explicitly because the literals contain zero bytes, where a plain
    // string would end.
    const QByteArray fmt =
        QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(16000) + QByteArray("\x02\x00\x10\x00", 4);
    // The RIFF size counts all that follows it: 36 bytes of headers and the samples. For 400
    // samples that is 836, with 800 in the data chunk.
    return "RIFF" + le32(quint32(36 + data.size())) + "WAVEfmt " + le32(16) + fmt + "data" + le32(quint32(data.size()))
        + data;
}

} // namespace

class TstSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void randomOperator();
};

void TstSoak::randomOperator()
{
    const int actions = envInt("FAREBOARD_SOAK_ACTIONS", 3000);
    QRandomGenerator rng(quint32(envInt("FAREBOARD_SOAK_SEED", 274)));

    // Declared before the rig, which holds a pointer to it, and so destroyed after it.
    CountingBoxes boxes;
    WindowsRig rig(&boxes);
    settings::frmOption &dialog = rig.dialog;
    app::Owner &owner = rig.owner;
    const QString dir = rig.dir.path();
    // The version box is modal; the soak only counts that it came.
    int versionBoxes = 0;
    // One good announcement list in code page 932, with a quoted field among its entries, and next
    // to it one whose quote is never closed.
    QVERIFY(
        writeFileBytes(QDir(dir).filePath(QStringLiteral("1tp.csv")),
                       host::toCp932(QStringLiteral("次は、停留所です,1,1\r\n\"終点です,ご乗車ありがとう\",0,3\r\n"))));
    QVERIFY(writeFileBytes(QDir(dir).filePath(QStringLiteral("2tp.csv")), QByteArray("\"broken,1,2\r\n")));
    // Replaced before the first action, since a modal box would hold up the loop until someone
    // closed it.
    owner.panel.versionBox = [&versionBoxes](QWidget *, int, const QByteArray &) { ++versionBoxes; };

    writeRoute(dir, QStringLiteral("1"), makeRoute(12));
    writeRoute(dir, QStringLiteral("2"), makeRoute(3, 2));
    writeRoute(dir, QStringLiteral("12"), makeRoute(301, 3));
    QVERIFY(writeFileBytes(QDir(dir).filePath(QStringLiteral("3.hy3")), QByteArray("\x05", 1)));
    const QString tone = QDir(dir).filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeFileBytes(tone, toneWav(400)));
    const QString missingSound = QDir(dir).filePath(QStringLiteral("none.wav"));
    // Every stop draws its ticket from the plug-in chosen.
    const QString brokenPlugin = QDir(dir).filePath(QStringLiteral("broken.4SP"));
    // The JSON breaks off before its closing brace, so this plug-in exists but cannot be parsed.
    QVERIFY(writeFileBytes(brokenPlugin, QByteArray(R"({"version": 1, "width": 100)")));
    const QStringList plugins = {QStringLiteral(FAREBOARD_EXAMPLES "/tickets/full.4SP"),
                                 QStringLiteral(FAREBOARD_EXAMPLES "/tickets/plain.4SP"), brokenPlugin};
    // The preview is switched on first, and the file the chooser will return is queued before the
    // click that opens it.
    auto pickPlugin = [&](const QString &path) {
        control<QCheckBox>(dialog, "chkUseSeiriPrev")->setChecked(true);
        rig.choosers.scriptFiles({path});
        QTest::mouseClick(control<QPushButton>(dialog, "Command1"), Qt::LeftButton);
    };
    pickPlugin(plugins[0]);
    QCOMPARE(control<QComboBox>(owner.panel, "Combo1")->count(), 3);

    int clicks = 0, loads = 0, steps = 0, pluginPicks = 0;
    // Skips a button that is hidden or disabled, as an operator could not press it either. clicks
    // counts only the presses that were sent.
    auto click = [&clicks](QAbstractButton *b) {
        if (b->isEnabled() && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
            ++clicks;
        }
    };
    auto pick = [&](QListWidget *list) {
        if (!list->isVisible())
            return;
        QListWidgetItem *item = list->item(int(rng.bounded(list->count())));
        // The rectangle of an item is relative to the visible part of the list; without scrolling
        // first, the click for an item further down would land outside the viewport.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };
    // Routes 1, 2 and 12 exist, 3 is broken, the rest are missing.
    const QStringList routes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12"),
                                QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("00001")};
    auto keyRoute = [&] {
        const QString route = routes[int(rng.bounded(routes.size()))];
        // Presses the keys through click, so they follow the same rule and are counted. The second
        // entry is 1, 2 or 3.
        support::setRoute(owner.panel, route, QString::number(1 + rng.bounded(3)), click);
    };
    auto optionsOk = [&] {
        // Queued before the dialog is opened, because the click that opens it does not return
        // until the dialog closes. The timer then fires in the dialog's own event loop, changes
        // some options and presses OK; queued after the click, it would come too late to close
        // anything.
        QTimer::singleShot(0, &dialog, [&] {
            control<QLineEdit>(dialog, "txtSelectSound", 0)->setText(rng.bounded(2) ? tone : missingSound);
            control<QLineEdit>(dialog, "txtSelectSound", 7)->setText(rng.bounded(2) ? tone : QString());
            // On three times in four, so that most rounds keep drawing tickets from the plug-in.
            control<QCheckBox>(dialog, "chkUseSeiriPrev")->setChecked(rng.bounded(4) != 0);
            const auto combos = dialog.findChildren<QComboBox *>();
            if (!combos.isEmpty()) {
                QComboBox *c = combos[int(rng.bounded(combos.size()))];
                // An empty list offers no index to draw, and a disabled one is out of an
                // operator's reach.
                if (c->count() > 0 && c->isEnabled())
                    c->setCurrentIndex(int(rng.bounded(c->count())));
            }
            QTest::mouseClick(control<QPushButton>(dialog, "Command4"), Qt::LeftButton);
        });
        click(control<QPushButton>(owner.panel, "Command4"));
    };

    QElapsedTimer clock;
    clock.start();
    long rssWarm = 0, residentStart = residentKiB(), residentWarm = 0;
    QList<long> samples;
    for (int i = 1; i <= actions; ++i) {
        // Taken before the action and compared after it: the buttons do not say whether they
        // loaded a route or moved a row, the data does.
        const auto table = owner.data.FareTable()[0].Chimei;
        const qint16 rowBefore = owner.data.CurrentRow, countBefore = owner.data.RowCount;
        // Each case has one chance in 18. A button with several cases comes up more often:
        // Command2(1) has three and Command2(0) one, so the position drifts through the route
        // instead of hovering around one row.
        switch (rng.bounded(18)) {
        case 0:
        case 1:
            click(control<QPushButton>(owner.panel, "CommandButton1", rng.bounded(12)));
            break;
        case 2:
            pick(control<QListWidget>(owner.panel, "List2", rng.bounded(5)));
            break;
        case 3:
            pick(control<QListWidget>(owner.panel, "List3", rng.bounded(3)));
            break;
        case 4:
            keyRoute();
            break;
        case 5:
            click(control<QPushButton>(owner.panel, "Command1", 0));
            break;
        case 6:
        case 7:
        case 8:
            click(control<QPushButton>(owner.panel, "Command2", 1));
            break;
        case 9:
            click(control<QPushButton>(owner.panel, "Command2", 0));
            break;
        case 10:
            click(control<QPushButton>(owner.panel, "Check1"));
            break;
        case 11:
            click(control<QPushButton>(owner.panel, "Option4", rng.bounded(3)));
            break;
        case 12:
            control<QCheckBox>(owner.panel, "Check2")->click();
            break;
        case 13:
            // One chance in 8 on top of one in 18: about 21 visits to the options in 3000 actions.
            if (rng.bounded(8) == 0)
                optionsOk();
            break;
        case 14: {
            QAbstractButton *tape[] = {
                control<QPushButton>(owner.panel, "cmdTapeBack"), control<QPushButton>(owner.panel, "cmdTapeNext"),
                control<QPushButton>(owner.panel, "cmdTapeStop"), control<QPushButton>(owner.panel, "cmdTapeSet"),
                control<QPushButton>(owner.panel, "Check4"),      control<QPushButton>(owner.panel, "Command8")};
            QAbstractButton *b = tape[rng.bounded(6)];
            if (b)
                click(b);
            break;
        }
        case 16:
            // A plug-in is picked about once in 72 actions, some 40 times in 3000. Otherwise an
            // entry of the company list is chosen, provided there is one.
            if (rng.bounded(4) == 0) {
                pickPlugin(plugins[int(rng.bounded(plugins.size()))]);
                ++pluginPicks;
            } else if (control<QComboBox>(owner.panel, "Combo1")->count() > 0) {
                control<QComboBox>(owner.panel, "Combo1")
                    ->setCurrentIndex(int(rng.bounded(control<QComboBox>(owner.panel, "Combo1")->count())));
            }
            break;
        case 17: {
            // The announcement buttons (放送 送り/戻し/■) and the preview toggle.
            QAbstractButton *b[] = {
                control<QPushButton>(owner.panel, "cmdTapeNext"), control<QPushButton>(owner.panel, "cmdTapeBack"),
                control<QPushButton>(owner.panel, "cmdTapeStop"), control<QPushButton>(owner.panel, "Check4")};
            click(b[rng.bounded(4)]);
            break;
        }
        case 15: {
            panel::ReversedBar *bar = control<panel::ReversedBar>(owner.panel, "HScroll1", rng.bounded(2));
            // The + 1 makes the maximum reachable, since bounded() leaves out its upper end.
            bar->setValue(bar->minimum() + int(rng.bounded(quint32(bar->maximum() - bar->minimum() + 1))));
            break;
        }
        }
        // Lets events queued by the action run before its effect is measured.
        QCoreApplication::processEvents();
        // Another row count or other stop names mean a loaded route; only if both are unchanged
        // does a new current row count as a step. Loading that leaves the same table is therefore
        // not counted as a load.
        if (owner.data.RowCount != countBefore || owner.data.FareTable()[0].Chimei != table)
            ++loads;
        else if (owner.data.CurrentRow != rowBefore)
            ++steps;
        if (i % 500 == 0) {
            const long rss = memoryKiB();
            samples << rss;
            // The reference for the growth check. A shorter run takes its last sample, and only if
            // its length is a multiple of 500: 500 actions give a value, 700 leave it at 0.
            if (i == 1000 || (i < 1000 && i == actions)) {
                rssWarm = rss;
                residentWarm = residentKiB();
            }
        }
    }
    const long rssEnd = memoryKiB();
    QStringList trace;
    // Samples come every 500 actions, so index 9 is action 5000 and each tenth after it another
    // 5000. With the default 3000 actions there are six samples and the trace stays empty.
    for (qsizetype k = 9; k < samples.size(); k += 10)
        trace << QString::number(samples[k]);
    qInfo("%d clicks, %d routes loaded, %d steps, %d version boxes, %d announcements, %d plug-ins picked", clicks,
          loads, steps, versionBoxes, rig.spoken, pluginPicks);
#ifdef FAREBOARD_ASAN
    const char *measure = "heap in use";
#else
    const char *measure = "resident memory";
#endif
    qInfo("%d actions in %lld ms, %ld boxes; %s %ld KiB after 1000 actions, %ld KiB at the end "
          "(resident %ld KiB at the start, %ld after 1000 actions, %ld at the end); KiB every 5000 actions: %s",
          actions, clock.elapsed(), boxes.count, measure, rssWarm, rssEnd, residentStart, residentWarm, residentKiB(),
          qPrintable(trace.join(u' ')));
    // Guards against a run that passes because nothing happened: boxes, loads, steps and
    // announcements must each have occurred.
    QVERIFY(boxes.count > 0);
    QVERIFY(loads > 0);
    QVERIFY(steps > 0);
    QVERIFY(rig.spoken > 0);
    QVERIFY(owner.board.isVisible());

    // Growth that goes on once everything has been touched is a leak: allow
    // the allocator's slack, not a steady climb.
    if (actions >= 2000 && rssWarm > 0) {
        // At least 12 MiB, or an eighth of the warm size where that is more. At 80000 KiB an
        // eighth is 10000, so 12288 applies; at 200000 KiB it is 25000.
        const long slack = qMax(12L * 1024, rssWarm / 8);
        QVERIFY2(
            rssEnd <= rssWarm + slack,
            qPrintable(
                QStringLiteral("%1 grew from %2 KiB to %3 KiB").arg(QLatin1String(measure)).arg(rssWarm).arg(rssEnd)));
    }
}

QTEST_MAIN(TstSoak)
#include "tst_soak.moc"
