/*
 * Runs a real panel with recording services and checks how the announcement buttons walk through a
 * route's announcement table. A test builds a Rig, writes announcement files into its folder, keys
 * a route so that the panel reads them, and then works the buttons. The results are read from the
 * speech log, the sounds played, the current fare row and the state of the frame. Files must be
 * written before the route is set, and setRoute() clears the log and the sounds, so what a test
 * compares starts after that point.
 */
#include "panel/frmctl.h"
#include "sound/tapefile.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/messagebox.h"
#include "support/panelfixture.h"
#include "support/pause.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using support::control;

using panel::frmCtl;
using sound::TapeRecord;

// Lets a list of records be a column of the table in steps_data().
Q_DECLARE_METATYPE(QList<TapeRecord>)

namespace {

// The speech engine as the announcements see it, recording what it is told.
struct RecordingSpeech : sound::SpeechEngine
{
    // Points to the log of the Rig. The destructor writes to it too, so the list must live longer
    // than the engine.
    QStringList *log;
    // Set by a test to act out an engine that is still talking. The query itself is not logged.
    bool stillSpeaking = false; // what the state query answers
    QWidget *dialogOwner = nullptr;
    QString dialogTitle;
    // Kept apart from the log, so that comparisons of the log hold only stop and speak. One entry
    // is added for each call.
    QList<QStringList> prepared;

    explicit RecordingSpeech(QStringList *record) : log(record) { }
    ~RecordingSpeech() override { *log << QStringLiteral("ReleaseSpeech"); }
    // spoken() finds these entries by the prefix "speak " and cuts off its six characters.
    void speak(const QString &text) override { *log << QStringLiteral("speak ") + text; }
    void stop() override { *log << QStringLiteral("stop"); }
    bool isSpeaking() const override { return stillSpeaking; }
    void voiceDialog(QWidget *owner, const QString &title) override { dialogOwner = owner, dialogTitle = title; }
    void prepare(const QStringList &texts) override { prepared << texts; }
};

struct Rig
{
    QStringList log; // outlives the panel, whose end releases the engine
    QTemporaryDir dir;
    host::RecordingMessageBoxService boxes;
    host::InstantPause pause;
    route::DataIo data;
    RecordingBoard board;
    FakeOptions options;
    RecordingSound sound;
    std::unique_ptr<frmCtl> ctl;
    // Not owned. It is set when the panel creates its engine and stays null in a Rig built without
    // one.
    RecordingSpeech *speech = nullptr;

    explicit Rig(bool engine = true)
    {
        options.folder = dir.path();
        options.always = true; // the step sound: txtSelectSound(7)
        ctl = std::make_unique<frmCtl>(frmCtl::Services{data, board, options, sound, boxes, pause});
        // The factory is set between construction and Load(), and the constructor ends with the
        // panel loaded and shown, so tests can check the frame at once. With engine false
        // createSpeech is left as the panel made it.
        if (engine)
            ctl->createSpeech = [this] {
                auto s = std::make_unique<RecordingSpeech>(&log);
                // The plain pointer is taken before ownership goes to the panel, which gives tests
                // access to the engine afterwards.
                speech = s.get();
                return s;
            };
        ctl->Load();
        ctl->show();
        // Six rows of fares for route 1, so announcements that step the fares have room to move.
        // Other routes are written by the tests that need them.
        writeRoute(dir.path(), QStringLiteral("1"), makeRoute(6));
    }

    QGroupBox *tapeFrame() const { return control<QGroupBox>(ctl, "grpK_Tape"); }

    void writeTape(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when f goes out of scope, so the bytes are on disk before a route is
        // set.
        QFile f(QDir(dir.path()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Sets route `route`, section 1, with the keypad, and forgets what it did.
    void setRoute(const QString &route)
    {
        support::setRoute(*ctl, route);
        // prepared is not cleared here, so a test can still check which texts were handed over
        // while the route was being set.
        sound.played.clear();
        log.clear();
    }
    // N, B: the buttons 送り and 戻し; n, b: their handlers, whatever the
    // buttons' state.
    void run(const QString &steps)
    {
        for (QChar c : steps) {
            if (c == QLatin1Char('N'))
                click(control<QPushButton>(ctl, "cmdTapeNext"));
            else if (c == QLatin1Char('B'))
                click(control<QPushButton>(ctl, "cmdTapeBack"));
            else if (c == QLatin1Char('n'))
                ctl->cmdTapeNext_Click();
            else if (c == QLatin1Char('b'))
                ctl->cmdTapeBack_Click();
        }
    }
    QStringList spoken() const
    {
        QStringList out;
        for (const QString &e : log)
            if (e.startsWith(QLatin1String("speak ")))
                out << e.mid(6);
        return out;
    }
    // "S3 sound4.wav" for each sound played, "sync" added when synchronous.
    QStringList sounds() const
    {
        QStringList out;
        for (const PlayedSound &p : sound.played)
            out << p.channel + QLatin1Char(' ') + p.path + (p.sync ? QStringLiteral(" sync") : QString());
        return out;
    }
    bool buttonsEnabled() const
    {
        // True only if all four are enabled, so a false result means at least one is off.
        // isEnabled() is also false for a widget whose parent is disabled.
        return control<QPushButton>(ctl, "cmdTapeNext")->isEnabled()
            && control<QPushButton>(ctl, "cmdTapeBack")->isEnabled()
            && control<QPushButton>(ctl, "cmdTapeStop")->isEnabled()
            && control<QPushButton>(ctl, "cmdTapeSet")->isEnabled();
    }
};

// Each pair is LinkFlag, then ChimeFlag. The texts are numbered from 1 like the rows, so 放送2 is
// the text of row 2.
QList<TapeRecord> tape(std::initializer_list<std::pair<int, int>> flags)
{
    QList<TapeRecord> out;
    int i = 0;
    for (auto [link, chime] : flags)
        out.append({QStringLiteral("放送%1").arg(++i), qint16(link), qint16(chime)});
    return out;
}

} // namespace

class TstTapeButtons : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void frameStates();
    void unavailableStaysOff();
    void failedLoadKeepsTable();
    void emptyFileLeavesCountZero();
    void secondRouteReplacesTable();
    void loadedBeforeFareFileAndCaseOfName();
    void stateQuerySendsStopAgain();
    void stopAndVoiceDialog();
};

void TstTapeButtons::steps_data()
{
    QTest::addColumn<QList<TapeRecord>>("records");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<int>("currentRow");

    const auto plain = tape({{0, 0}, {0, 0}, {0, 0}});
    // The index is 0 before the first 送り, which moves it to 1 and speaks that row.
    QTest::newRow("送り speaks row 1") << plain << false << false << "N" << 1 << QStringList{"放送1"} << QStringList{}
                                       << 0;
    // 戻し moves the index from 0 to 1 as well, but without speaking.
    QTest::newRow("戻し before any 送り speaks nothing")
        << plain << false << false << "B" << 1 << QStringList{} << QStringList{} << 0;
    QTest::newRow("送り on the last row stays")
        << plain << false << false << "NNNN" << 3 << QStringList{"放送1", "放送2", "放送3"} << QStringList{} << 0;
    // The index goes 1, 2, 1 and then stays at 1. The last click speaks nothing, so there are
    // three texts for four clicks.
    QTest::newRow("戻し on row 1 stays") << plain << false << false << "NNBB" << 1
                                         << QStringList{"放送1", "放送2", "放送1"} << QStringList{} << 0;

    // The flag of the row just reached counts. The first 送り reaches row 1 and steps the fares
    // once; the second reaches row 2, whose flag is 0.
    QTest::newRow("LinkFlag steps forward") << tape({{1, 0}, {0, 0}}) << false << false << "NN" << 2
                                            << QStringList{"放送1", "放送2"} << QStringList{"S2 sound7.wav"} << 1;
    // The third 送り cannot leave row 2 and speaks nothing, but the flag of that row acts again, so
    // the fares end two rows on.
    QTest::newRow("LinkFlag on the last row steps again")
        << tape({{0, 0}, {1, 0}}) << false << false << "NNN" << 2 << QStringList{"放送1", "放送2"}
        << QStringList{"S2 sound7.wav", "S2 sound7.wav"} << 2;
    // Arriving at row 1 steps forward the first time and back the second time. The last 戻し finds
    // the fares at their first row already, so no third sound follows.
    QTest::newRow("LinkFlag steps back, again on row 1")
        << tape({{1, 0}, {0, 0}}) << false << false << "NNNBB" << 1 << QStringList{"放送1", "放送2", "放送1"}
        << QStringList{"S2 sound7.wav", "S2 sound7.wav"} << 0;
    QTest::newRow("LinkFlag 2 is no step")
        << tape({{2, 0}}) << false << false << "N" << 1 << QStringList{"放送1"} << QStringList{} << 0;

    const auto chimes = tape({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    // Row 1 has flag 0 and row 5 flag 4, and both are silent. Flags 1, 2 and 3 play sound4, sound5
    // and sound6 on S3.
    QTest::newRow("ChimeFlag 0 to 4 by flag")
        << chimes << false << false << "NNNNN" << 5 << QStringList{"放送1", "放送2", "放送3", "放送4", "放送5"}
        << QStringList{"S3 sound4.wav", "S3 sound5.wav", "S3 sound6.wav"} << 0;
    // The way back passes rows 3, 2 and 1 with flags 2, 1 and 0, so S2 plays sound5 and then
    // sound4.
    QTest::newRow("ChimeFlag backwards on S2")
        << chimes << false << false << "NNNNBBB" << 1
        << QStringList{"放送1", "放送2", "放送3", "放送4", "放送3", "放送2", "放送1"}
        << QStringList{"S3 sound4.wav", "S3 sound5.wav", "S3 sound6.wav", "S2 sound5.wav", "S2 sound4.wav"} << 0;
    // Going forward, sound3 plays whatever the flag, even for the 0 of row 1. Going back, the flag
    // decides again, so the return to row 1 is silent.
    QTest::newRow("always sound forward, flag sound back")
        << chimes << true << false << "NNB" << 1 << QStringList{"放送1", "放送2", "放送1"}
        << QStringList{"S3 sound3.wav", "S3 sound3.wav"} << 0;
    QTest::newRow("always sound with ChimeFlag 4")
        << tape({{0, 4}, {0, 1}}) << true << false << "NNB" << 1 << QStringList{"放送1", "放送2", "放送1"}
        << QStringList{"S3 sound3.wav", "S3 sound3.wav"} << 0;
    QTest::newRow("synchronous sound") << tape({{0, 2}, {0, 1}}) << false << true << "NNB" << 1
                                       << QStringList{"放送1", "放送2", "放送1"}
                                       << QStringList{"S3 sound5.wav sync", "S3 sound4.wav sync", "S2 sound5.wav sync"}
                                       << 0;
}

void TstTapeButtons::steps()
{
    QFETCH(QList<TapeRecord>, records);
    QFETCH(bool, always);
    QFETCH(bool, sync);
    QFETCH(QString, steps);
    QFETCH(int, index);
    QFETCH(QStringList, spoken);
    QFETCH(QStringList, sounds);
    QFETCH(int, currentRow);

    Rig rig;
    // These settings govern the sound before an announcement. The separate option for the step
    // sound is fixed by the Rig.
    rig.options.preAlways = always;
    rig.options.preSync = sync;
    rig.writeTape(QStringLiteral("1tp.csv"), sound::encodeTapeFile(records));
    rig.setRoute(QStringLiteral("1"));
    QVERIFY(rig.buttonsEnabled());
    // The count also shows that the encoded file was read back in full.
    QCOMPARE(rig.ctl->tape().TapeCount(), int(records.size()));

    rig.run(steps);
    QCOMPARE(rig.ctl->tape().TapeIndex(), index);
    QCOMPARE(rig.spoken(), spoken);
    QCOMPARE(rig.sounds(), sounds);
    // Section 1 starts at row 0, so the expected value is the number of fare steps forward less
    // those back.
    QCOMPARE(int(rig.data.CurrentRow), currentRow);
}

void TstTapeButtons::frameStates()
{
    Rig rig;
    // Available, nothing loaded: the frame is on, the buttons are not.
    QCOMPARE(rig.tapeFrame()->title(), QStringLiteral("音合使用可"));
    QVERIFY(rig.tapeFrame()->isEnabled());
    QVERIFY(!rig.buttonsEnabled());

    rig.writeTape(QStringLiteral("1tp.csv"), sound::encodeTapeFile(tape({{0, 0}, {0, 0}})));
    rig.setRoute(QStringLiteral("1"));
    QVERIFY(rig.tapeFrame()->isEnabled());
    QVERIFY(rig.buttonsEnabled());
    // All texts of the table are handed to the engine when the route is set, before any of them is
    // spoken.
    QCOMPARE(rig.speech->prepared.last(), (QStringList{"放送1", "放送2"}));

    // 表示消去 locks the frame; releasing it gives it back.
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    QVERIFY(rig.tapeFrame()->isEnabled());

    // A route without an announcement file disables the frame; releasing
    // the display clear gives it back all the same.
    writeRoute(rig.dir.path(), QStringLiteral("2"), makeRoute(3));
    rig.setRoute(QStringLiteral("2"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
    // Two clicks press and release 表示消去. The release enables the frame whenever speech is
    // available, even though this route has no file.
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    QVERIFY(rig.tapeFrame()->isEnabled());
    QCOMPARE(rig.tapeFrame()->title(), QStringLiteral("音合使用可"));
}

// Without an engine nothing may switch the frame on: neither a route with an announcement file nor
// releasing the display clear, which does enable it in frameStates().
void TstTapeButtons::unavailableStaysOff()
{
    Rig rig(false);
    QCOMPARE(rig.tapeFrame()->title(), QStringLiteral("音合使用不可"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
    QVERIFY(!rig.ctl->tape().SpeechAvailable());

    rig.writeTape(QStringLiteral("1tp.csv"), sound::encodeTapeFile(tape({{1, 1}})));
    rig.setRoute(QStringLiteral("1"));
    // The table is read, but nothing switches on.
    QCOMPARE(rig.ctl->tape().TapeCount(), 1);
    QVERIFY(!rig.tapeFrame()->isEnabled());
    QVERIFY(!rig.buttonsEnabled());
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
}

void TstTapeButtons::failedLoadKeepsTable()
{
    Rig rig;
    rig.writeTape(QStringLiteral("1tp.csv"), sound::encodeTapeFile(tape({{0, 0}, {0, 0}})));
    rig.setRoute(QStringLiteral("1"));
    rig.run(QStringLiteral("N"));

    // Route 3 has fares but no announcements: its old table goes on.
    writeRoute(rig.dir.path(), QStringLiteral("3"), makeRoute(3));
    rig.setRoute(QStringLiteral("3"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
    // Table and index both survive the failed load. The index is still 1, so the next 送り speaks
    // 放送2.
    QCOMPARE(rig.ctl->tape().TapeCount(), 2);
    QCOMPARE(rig.ctl->tape().TapeData(1).TapeText, QStringLiteral("放送1"));

    // Pressing and releasing the display clear enables the frame again. It is needed here because
    // "N" is a real click, which a disabled button ignores.
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    rig.click(control<QPushButton>(rig.ctl, "Check1"));
    rig.run(QStringLiteral("N"));
    QCOMPARE(rig.spoken(), QStringList{"放送2"});

    // A file that cannot be read as records fails too.
    writeRoute(rig.dir.path(), QStringLiteral("4"), makeRoute(3));
    // The first record is good, but the x in the second, where a number belongs, makes the whole
    // file fail.
    rig.writeTape(QStringLiteral("4tp.csv"), "a,0,0\r\nb,x,0\r\n");
    rig.setRoute(QStringLiteral("4"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
}

void TstTapeButtons::emptyFileLeavesCountZero()
{
    Rig rig;
    rig.writeTape(QStringLiteral("1tp.csv"), sound::encodeTapeFile(tape({{1, 0}, {1, 0}})));
    rig.setRoute(QStringLiteral("1"));
    writeRoute(rig.dir.path(), QStringLiteral("5"), makeRoute(3));
    rig.writeTape(QStringLiteral("5tp.csv"), QByteArray());
    rig.setRoute(QStringLiteral("5"));
    QVERIFY(!rig.tapeFrame()->isEnabled());
    QCOMPARE(rig.ctl->tape().TapeCount(), 0);

    // 送り stays at 0, 戻し goes to 1; nothing is spoken, nothing steps,
    // although the old rows still hold LinkFlag 1.
    rig.run(QStringLiteral("n"));
    QCOMPARE(rig.ctl->tape().TapeIndex(), 0);
    rig.run(QStringLiteral("b"));
    QCOMPARE(rig.ctl->tape().TapeIndex(), 1);
    QCOMPARE(rig.spoken(), QStringList{});
    QCOMPARE(rig.sounds(), QStringList{});
    QCOMPARE(int(rig.data.CurrentRow), 0);
}

void TstTapeButtons::secondRouteReplacesTable()
{
    Rig rig;
    rig.writeTape(QStringLiteral("1tp.csv"), sound::encodeTapeFile(tape({{0, 0}, {0, 0}, {0, 0}})));
    rig.setRoute(QStringLiteral("1"));
    rig.run(QStringLiteral("NN"));
    writeRoute(rig.dir.path(), QStringLiteral("2"), makeRoute(3));
    rig.writeTape(QStringLiteral("2tp.csv"), "x,0,0\r\n");
    rig.setRoute(QStringLiteral("2"));
    // The old index was 2. Loading a new table starts again at 0, so the first 送り speaks x and the
    // second stays on the only row.
    QCOMPARE(rig.ctl->tape().TapeCount(), 1);
    QCOMPARE(rig.ctl->tape().TapeIndex(), 0);
    rig.run(QStringLiteral("NN"));
    QCOMPARE(rig.spoken(), QStringList{"x"});
}

void TstTapeButtons::loadedBeforeFareFileAndCaseOfName()
{
    Rig rig;
    // Route 00012 has no fare file: route setting fails after the
    // announcements were read, from the file named by the route's value, and
    // the refusal puts back the table of the route still on the board.
    rig.writeTape(QStringLiteral("1tp.csv"), "r1,0,0\r\nr2,0,0\r\n");
    rig.setRoute(QStringLiteral("1"));
    rig.run(QStringLiteral("N"));
    const bool enabledBefore = rig.buttonsEnabled();
    // The file is found for route 00012 although the name lacks the zeros and has a capital T.
    rig.writeTape(QStringLiteral("12Tp.csv"), "a,0,0\r\n");
    rig.setRoute(QStringLiteral("00012"));
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QVERIFY(rig.speech);
    // The text "a" reached the engine, which shows that the announcements were read before the
    // fare file was found missing. One message box reports the refusal.
    QCOMPARE(rig.speech->prepared.last(), QStringList{"a"});
    QCOMPARE(rig.ctl->tape().TapeCount(), 2);
    // The position comes back with the table. r1 was spoken before the refusal, so the next 送り
    // goes on with r2.
    QCOMPARE(rig.ctl->tape().TapeIndex(), 1);
    QCOMPARE(rig.buttonsEnabled(), enabledBefore);
    rig.run(QStringLiteral("N"));
    QCOMPARE(rig.spoken(), QStringList{"r2"});
}

// Each announcement starts with a stop, so a running one is cut off. If the engine still reports
// speech after the new text was sent, a second stop follows the speak.
void TstTapeButtons::stateQuerySendsStopAgain()
{
    Rig rig;
    rig.writeTape(QStringLiteral("1tp.csv"), "a,0,0\r\nb,0,0\r\n");
    rig.setRoute(QStringLiteral("1"));
    rig.run(QStringLiteral("N"));
    QCOMPARE(rig.log, (QStringList{"stop", "speak a"}));
    rig.log.clear();
    rig.speech->stillSpeaking = true;
    rig.run(QStringLiteral("N"));
    QCOMPARE(rig.log, (QStringList{"stop", "speak b", "stop"}));
}

void TstTapeButtons::stopAndVoiceDialog()
{
    Rig rig;
    rig.writeTape(QStringLiteral("1tp.csv"), "a,0,0\r\n");
    rig.setRoute(QStringLiteral("1"));
    rig.click(control<QPushButton>(rig.ctl, "cmdTapeStop"));
    QCOMPARE(rig.log, QStringList{"stop"});
    rig.click(control<QPushButton>(rig.ctl, "cmdTapeSet"));
    // The panel window is passed as owner of the voice dialog, and opening it adds nothing to the
    // log.
    QCOMPARE(rig.speech->dialogOwner, rig.ctl.get());
    QCOMPARE(rig.speech->dialogTitle, QStringLiteral("音声の調節"));
}

// Creates a full QApplication, which the widgets of the panel need.
QTEST_MAIN(TstTapeButtons)
#include "tst_tapebuttons.moc"
