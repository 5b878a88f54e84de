// The board never shows a mixture: whatever the timing of the operator's
// clicks, the strip names the stop whose fares stand in the cells, the last
// one stepped to. Clicks are held as the window system holds them (during
// the lamp test, or queued behind a running handler) and run where the
// panel lets pending events run.

#include "host/pause.h"
#include "panel/frmctl.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/messagebox.h"
#include "support/panelfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <memory>

using support::control;

using panel::frmCtl;

namespace {

// An instant lamp test during which the operator clicks: the clicks are
// held until the wait is over, as the real wait holds user input.
struct HoldingPause : host::PauseService
{
    // Filled before a route is set. pause() empties it, so if no wait takes place the clicks stay
    // here and go with the next one.
    QList<std::function<void()>> during;
    void pause(int) override
    {
        // The list is emptied before anything is posted, so each click is handed over once. A held
        // click may itself set a route and bring on another lamp test, which must not find the
        // same clicks again.
        const auto held = std::exchange(during, {});
        // The clicks are only posted here, not run. They start when events are next processed,
        // after pause() has returned.
        for (const auto &click : held)
            QMetaObject::invokeMethod(qApp, click, Qt::QueuedConnection);
    }
};

// Three routes whose stops and fares are told apart: route 12 is the five
// stops 東 西 南 北 中; fare (route, row r, ticket i) = base + 25 r + i.
struct RouteDef
{
    // Serves both as the name under which the fare file is written and as the number that appears
    // in the stop names.
    QString stem;
    int stops;
    int base;
};
// The bases keep the plain fares of the routes apart: route 12 runs from 26 to 149, route 3 from
// 1026 to 1199, route 5 from 2026 to 2524. Doubled for late night they still fit the 16 bits of a
// fare column.
const RouteDef Routes[] = {
    {QStringLiteral("12"), 5, 0}, {QStringLiteral("3"), 7, 1000}, {QStringLiteral("5"), 20, 2000}};

QList<route::FareRecord> makeDistinctRoute(const RouteDef &def)
{
    // Five names for the five stops of route 12. Giving that route more stops needs more names
    // here, because the list is indexed by row.
    static const QStringList compass = {QStringLiteral("東"), QStringLiteral("西"), QStringLiteral("南"),
                                        QStringLiteral("北"), QStringLiteral("中")};
    QList<route::FareRecord> recs;
    for (int r = 1; r <= def.stops; ++r) {
        route::FareRecord rec;
        // Row 2 is 西 on route 12 but 3系統の2 on route 3, so a name alone tells both the route and
        // the row.
        rec.Chimei =
            def.stem == QLatin1String("12") ? compass[r - 1] : QStringLiteral("%1系統の%2").arg(def.stem).arg(r);
        rec.SeiriNum = qint16(r);
        // Capping i at 24 keeps the rows apart. Row 1 holds base + 26 to base + 49 and row 2
        // starts at base + 51. Without the cap, column 26 of row 1 would also be base + 51.
        for (int i = 1; i <= route::DataColumns; ++i)
            rec.Cols[size_t(i - 1)] = qint16(def.base + 25 * r + qMin(i, 24));
        recs.append(rec);
    }
    return recs;
}

// Holds the panel with the services it works on. The services are declared before ctl, so the
// panel is destroyed first and they are still alive while it goes. Tests read data and board
// directly to see what the panel has done.
struct Rig
{
    QTemporaryDir dir;
    host::RecordingMessageBoxService boxes;
    HoldingPause pause;
    route::DataIo data;
    RecordingBoard board;
    FakeOptions options;
    RecordingSound sound;
    std::unique_ptr<frmCtl> ctl;

    Rig()
    {
        // The folder is set and the fare files are written before the panel exists, so a route can
        // be keyed as soon as the constructor returns.
        options.folder = dir.path();
        for (const RouteDef &def : Routes)
            writeRoute(dir.path(), def.stem, makeDistinctRoute(def));
        ctl = std::make_unique<frmCtl>(frmCtl::Services{data, board, options, sound, boxes, pause});
        ctl->Load();
        ctl->show();
    }

    // The point near the left edge matters for a QCheckBox, which reacts only on its box and
    // label. The middle of a wide check box could miss both.
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
    // A click the window system holds until the panel next lets events run.
    void held(const std::function<void()> &click) { QMetaObject::invokeMethod(qApp, click, Qt::QueuedConnection); }
    void keyRoute(const QString &route, const QString &section)
    {
        support::keyRoute(*ctl, route, section, [this](QAbstractButton *b) { click(b); });
    }
    // Scrolling comes first: the rectangle of an item outside the visible part lies outside the
    // viewport, and a click at its centre would miss it. The digit is used as the row of the item
    // in the list.
    void pick(QListWidget *list, int digit)
    {
        QListWidgetItem *item = list->item(digit);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // Empty when the strip and every cell show one stop, the current one, or
    // when a cleared board shows nothing at all.
    QString mixture() const
    {
        const QString name = board.lastName();
        auto blank = [this](int i) { return !board.cells[i].isValid(); };
        // The name must be empty when the display is cleared or no route is loaded. The cells are
        // checked only for a cleared display; with no route loaded their content is left open.
        if (control<QPushButton>(ctl, "Check1")->isChecked() || data.RowCount == 0) {
            if (!name.isEmpty())
                return QStringLiteral("name %1 on a blank board").arg(name);
            for (int i = 1; i <= 24; ++i)
                if (!blank(i) && control<QPushButton>(ctl, "Check1")->isChecked())
                    return QStringLiteral("cell %1 holds %2 on a cleared board").arg(i).arg(board.cells[i].toString());
            return {};
        }
        // CurrentRow counts from 0 and data.row() from 1, so CurrentRow 0 is the first stop.
        const int row = data.CurrentRow + 1;
        const route::FareRecord &rec = data.row(row);
        if (name != rec.Chimei)
            return QStringLiteral("strip %1, current stop %2 (row %3)").arg(name, rec.Chimei).arg(row);
        // 0 until the first fare is seen, then 1 for plain fares or 2 for late night fares. All
        // cells must share it: at 西 of route 12, cell 1 holding 102 sets it to 2, and cell 2
        // holding 52 instead of 104 is then a mixture.
        int factor = 0;
        for (int i = 1; i <= 24; ++i) {
            const QVariant v = board.cells[i];
            // Below the section: the 0 of route setting, or the blank of a
            // display clear, whatever the stop.
            if (i < data.SectionNo) {
                if (v != QVariant(0) && v.isValid())
                    return QStringLiteral("cell %1 below the section holds %2").arg(i).arg(v.toString());
                continue;
            }
            const int fare = rec.col(i);
            // A blank cell reads as 0. The lowest fare in these routes is 26, so a blank matches
            // neither the fare nor its double and is reported.
            const int f = v.toInt() == fare ? 1 : v.toInt() == 2 * fare ? 2 : 0;
            if (f == 0 || (factor != 0 && f != factor))
                return QStringLiteral("cell %1 holds %2, stop %3 has %4").arg(i).arg(v.toString(), name).arg(fare);
            factor = f;
        }
        return {};
    }
};

// One operator action of a sequence, by a short word:
//   f b c      データ送り, データ戻し, 表示消去, clicked now
//   F B C      the same click, held until the panel lets events run
//   R12.1      route 12 section 1 keyed in and リセット clicked
//   R12.1{F F} the same, with clicks made during its lamp test
//   *          let held clicks run
void run(Rig &rig, const QString &word)
{
    // Upper and lower case name the same button, since case only tells whether the click is held.
    // Any letter other than f and b falls through to Check1, the display clear.
    auto button = [&rig](QChar c) -> QAbstractButton * {
        switch (c.toLower().unicode()) {
        case 'f':
            return control<QPushButton>(rig.ctl, "Command2", 1);
        case 'b':
            return control<QPushButton>(rig.ctl, "Command2", 0);
        default:
            return control<QPushButton>(rig.ctl, "Check1");
        }
    };
    if (word == QLatin1String("*")) {
        QCoreApplication::processEvents();
    } else if (word.startsWith(QLatin1Char('R'))) {
        const int brace = word.indexOf(QLatin1Char('{'));
        // In "R12.1{F F}" the brace is at 5, so four characters from 1 give "12.1", which splits
        // into route 12 and section 1. Without a brace, the length -1 takes the rest of the word.
        const QStringList rs = word.mid(1, brace < 0 ? -1 : brace - 1).split(QLatin1Char('.'));
        if (brace >= 0) {
            // For the same word of ten characters this takes three from position 6, "F F". The
            // clicks go into the list before リセット is clicked, because the lamp test collects them
            // while that click is being handled.
            const QStringList during = word.mid(brace + 1, word.size() - brace - 2).split(QLatin1Char(' '));
            // Held by the wait, they run as plain clicks once it is over.
            for (const QString &w : during)
                rig.pause.during << [&rig, w] { run(rig, w.startsWith(QLatin1Char('R')) ? w : w.toLower()); };
        }
        // value() gives an empty string for a part that is not there, so a word such as "R5." keys
        // route 5 with no section digits.
        rig.keyRoute(rs.value(0), rs.value(1));
        rig.click(control<QPushButton>(rig.ctl, "Command1", 1));
    } else if (word.size() == 1 && word[0].isUpper()) {
        // The button is looked up now and only the click is put off. The queued call keeps a
        // reference to rig, so the Rig must still exist when it runs.
        QAbstractButton *b = button(word[0]);
        rig.held([&rig, b] { rig.click(b); });
    } else {
        rig.click(button(word[0]));
    }
}

// Splits "R12.1{F F} f" into its words, braces kept whole.
QStringList words(const QString &sequence)
{
    QStringList out;
    QString current;
    int depth = 0;
    for (QChar c : sequence) {
        // A space splits words only outside braces, and several spaces in a row give no empty
        // word.
        if (c == QLatin1Char(' ') && depth == 0) {
            if (!current.isEmpty())
                out << std::exchange(current, {});
            continue;
        }
        // The depth changes before the character is added, and the braces themselves stay in the
        // word because run() looks for them.
        depth += c == QLatin1Char('{') ? 1 : c == QLatin1Char('}') ? -1 : 0;
        current += c;
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

} // namespace

// Checks the same rule twice: clickSequences() with chosen timings whose final stop is known, and
// randomOperator() with long random runs where only agreement between strip and cells can be
// checked.
class TstMixture : public QObject
{
    Q_OBJECT

private slots:
    void clickSequences_data();
    void clickSequences();
    void randomOperator();
};

void TstMixture::clickSequences_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("stop"); // the name standing at the end, empty for a cleared board
    QTest::addColumn<QString>("routeNo");

    QTest::newRow("step during the lamp test") << "R12.1{F}"
                                               << "西"
                                               << "12";
    QTest::newRow("two steps during the lamp test") << "R12.1{F F}"
                                                    << "南"
                                                    << "12";
    // Section 3 starts at 南. Two steps back reach 東 and the step forward ends at 西.
    QTest::newRow("back and forth during the lamp test") << "R12.3{B B F}"
                                                         << "西"
                                                         << "12";
    QTest::newRow("fast double click") << "R12.1 F F *"
                                       << "南"
                                       << "12";
    // Three clicks from 東 must end at 北, so the queued one is neither lost nor counted twice,
    // whether it runs inside the last click or before it.
    QTest::newRow("second click queued behind the first") << "R12.1 f F f"
                                                          << "北"
                                                          << "12";
    // From 南 two steps reach 中, the last of five stops, and the third has nowhere to go.
    QTest::newRow("triple click at the last stop") << "R12.3 F F F *"
                                                   << "中"
                                                   << "12";
    QTest::newRow("display clear during the lamp test") << "R12.1{C}"
                                                        << ""
                                                        << "12";
    QTest::newRow("display clear behind a step") << "R12.1 C f"
                                                 << ""
                                                 << "12";
    // The step is clicked while the display is cleared but takes effect after the release, so the
    // board moves from 東 to 西. What counts is the state when the click runs.
    QTest::newRow("released behind a step while cleared") << "R12.1 c F c *"
                                                          << "西"
                                                          << "12";
    // Here both later steps run while the display is still cleared, so the release brings back 西,
    // reached by the first step.
    QTest::newRow("steps while cleared are lost") << "R12.1 f c f F * c"
                                                  << "西"
                                                  << "12";
    QTest::newRow("clear, release and step queued together") << "R12.1 C C F *"
                                                             << "西"
                                                             << "12";
    QTest::newRow("display clear queued before the lamp test") << "R12.1 f C R12.3"
                                                               << ""
                                                               << "12";
    // The display clear outlives the new route setting, and the release then shows 南, the start of
    // section 3, not 西, where the board stood before.
    QTest::newRow("released after the lamp test") << "R12.1 f C R12.3 c"
                                                  << "南"
                                                  << "12";
    QTest::newRow("refused route between steps") << "R12.1 f f R777.5 f"
                                                 << "北"
                                                 << "12";
    // Route 12 has five rows, so section 6 is refused. The board stays at 西 and the next step goes
    // to 南.
    QTest::newRow("section past the data between steps") << "R12.1 f R12.6 f"
                                                         << "南"
                                                         << "12";
    QTest::newRow("route setting during the lamp test") << "R12.1{R3.2}"
                                                        << "3系統の2"
                                                        << "3";
    // No fare file is written for route 777. Its refusal leaves route 12 in place, and the step
    // queued after it still moves from 東 to 西.
    QTest::newRow("refused route during the lamp test") << "R12.1{R777.1 F}"
                                                        << "西"
                                                        << "12";
    // Section 4 plus two steps gives row 6 of route 5. The earlier step on route 12 must not add
    // to it.
    QTest::newRow("route then steps during its lamp test") << "R12.1 f R5.4{F F}"
                                                           << "5系統の6"
                                                           << "5";
}

void TstMixture::clickSequences()
{
    QFETCH(QString, sequence);
    QFETCH(QString, stop);
    QFETCH(QString, routeNo);
    // Each row gets its own panel and folder, so no clicks or route carry over from the row
    // before.
    Rig rig;
    for (const QString &w : words(sequence)) {
        run(rig, w);
        // Checked after every word and not just at the end, because a mixture may last only until
        // the next click redraws the board.
        const QString wrong = rig.mixture();
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(w, wrong)));
    }
    // Some sequences end without "*". Clicks still held run here, so the final stop includes them.
    QCoreApplication::processEvents();
    QVERIFY2(rig.mixture().isEmpty(), qPrintable(rig.mixture()));
    QCOMPARE(rig.board.lastName(), stop);
    // A route that was refused must not leave its number behind, even when the stop name is right.
    QCOMPARE(rig.data.RouteNo, routeNo);
}

// Plays an operator who clicks without plan and checks the board after each action. No final stop
// is expected, only that strip, cells and current row agree whenever an action has ended.
void TstMixture::randomOperator()
{
    const quint32 seed = qEnvironmentVariableIsSet("MIXTURE_SEED")
        ? quint32(qEnvironmentVariableIntValue("MIXTURE_SEED"))
        : QRandomGenerator::global()->generate();
    // Every random choice below is drawn from this generator, so the seed fixes the order of the
    // actions.
    QRandomGenerator rng(seed);
    Rig rig;
    // Routes that load, one that is missing, one whose section lies past its data.
    const QStringList routes = {QStringLiteral("12"), QStringLiteral("00003"), QStringLiteral("5"),
                                QStringLiteral("777"), QStringLiteral("12")};
    // Paired with routes by index. The empty entry keys route 5 without a section, and the last
    // asks for section 9 of route 12, which has five rows.
    const QStringList sections = {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("1"),
                                  QStringLiteral("9")};
    auto pickRoute = [&] {
        const int k = int(rng.bounded(routes.size()));
        return QStringList{routes[k], sections[k]};
    };
    int actions = 0;
    QString last;
    for (; actions < 3000; ++actions) {
        // The bounds below are running totals in percent. For example, 32 to 54 gives steps 23
        // percent of the actions, and 83 to 99 leaves 17 percent for letting pending events run.
        const int a = int(rng.bounded(100));
        QString what;
        if (a < 15) {
            const int key = int(rng.bounded(12));
            rig.click(control<QPushButton>(rig.ctl, "CommandButton1", key));
            what = QStringLiteral("key %1").arg(key);
        } else if (a < 22) {
            const bool route = rng.bounded(2) == 0;
            // Five lists for the route digits and three for the section digits, each with the
            // digits 0 to 9.
            const int i = int(rng.bounded(route ? 5 : 3)), digit = int(rng.bounded(10));
            rig.pick(route ? control<QListWidget>(rig.ctl, "List2", i) : control<QListWidget>(rig.ctl, "List3", i),
                     digit);
            what = QStringLiteral("list %1(%2) %3").arg(route ? "List2" : "List3").arg(i).arg(digit);
        } else if (a < 24) {
            rig.click(control<QPushButton>(rig.ctl, "Command1", 0));
            what = QStringLiteral("リセット of the lists");
        } else if (a < 32) {
            const QStringList rs = pickRoute();
            // Now and then the operator clicks on during the lamp test.
            const int during = int(rng.bounded(3));
            for (int k = 0; k < during; ++k) {
                // Lower case, because the lamp test already holds these clicks. Upper case would
                // queue them a second time.
                const QString w = QStringList{"f", "b", "c"}[int(rng.bounded(3))];
                rig.pause.during << [&rig, w] { run(rig, w); };
            }
            run(rig, QStringLiteral("R%1.%2").arg(rs[0], rs[1]));
            what = QStringLiteral("route %1 section %2 with %3 clicks in the lamp test").arg(rs[0], rs[1]).arg(during);
        } else if (a < 55) {
            // f and F stand twice, so four of six steps go forward and the walk also reaches the
            // last stop. Half of the steps are held.
            const QString w = QStringList{"f", "b", "F", "B", "f", "F"}[int(rng.bounded(6))];
            run(rig, w);
            what = QStringLiteral("step %1").arg(w);
        } else if (a < 63) {
            const QString w = rng.bounded(2) == 0 ? QStringLiteral("c") : QStringLiteral("C");
            run(rig, w);
            what = QStringLiteral("表示消去 %1").arg(w);
        } else if (a < 70) {
            const int state = int(rng.bounded(3));
            rig.click(control<QPushButton>(rig.ctl, "Option4", state));
            what = QStringLiteral("backlight %1").arg(state);
        } else if (a < 78) {
            // Switches between plain and doubled fares. mixture() accepts either, but not both on
            // one board.
            rig.click(control<QCheckBox>(rig.ctl, "Check2"));
            what = QStringLiteral("深夜料金");
        } else if (a < 83) {
            const QStringList rs = pickRoute();
            // rs is captured by value because the call runs in a later action, when this variable
            // is gone. Keying and リセット then both happen inside event processing.
            rig.held([&rig, rs] { run(rig, QStringLiteral("R%1.%2").arg(rs[0], rs[1])); });
            what = QStringLiteral("route %1 section %2 held").arg(rs[0], rs[1]);
        } else {
            QCoreApplication::processEvents();
            what = QStringLiteral("pending events run");
        }
        const QString wrong = rig.mixture();
        if (!wrong.isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("seed %1, action %2 (%3, after %4): %5").arg(seed).arg(actions).arg(what, last, wrong)));
        // Kept for the failure message, which names the action before as well, since a held click
        // from there may be the cause.
        last = what;
        // Refused routes keep adding message boxes over 3000 actions, so the record is emptied now
        // and then.
        if (rig.boxes.boxes().size() > 100)
            rig.boxes.clear();
    }
    QCoreApplication::processEvents();
    QVERIFY2(rig.mixture().isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(rig.mixture())));
    QCOMPARE(actions, 3000);
    qInfo("seed %u", seed);
}

QTEST_MAIN(TstMixture)
#include "tst_mixture.moc"
