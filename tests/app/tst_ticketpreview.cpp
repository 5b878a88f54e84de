// The ticket preview as the operator meets it: choosing a plug-in on the
// options dialog, the preview area on the control panel, the drawing at
// every stop and the copy menu.

#include "app/optionsadapter.h"
#include "host/fonts.h"
#include "panel/setprop.h"
#include "panel/ticketpreview.h"
#include "plugin/qv4host.h"
#include "plugin/seirikenpreview.h"
#include "settings/frmoption.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/ownerdoubles.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using support::control;

namespace {

// The ticket preview area of the panel.
plugin::SeirikenPreview *previewArea(const panel::frmCtl &panel)
{
    return control<plugin::SeirikenPreview>(panel, "picSeirikenPrev");
}

// FAREBOARD_EXAMPLES has to expand to a string literal, since the compiler joins it to the path.
// The two examples differ in what the tests need: full.4SP names three companies and measures 228
// by 112, plain.4SP names none and measures 200 by 90.
const QString Full = QStringLiteral(FAREBOARD_EXAMPLES "/tickets/full.4SP");
const QString Plain = QStringLiteral(FAREBOARD_EXAMPLES "/tickets/plain.4SP");

// The bridge, recording every drawing call with its arguments.
class RecordingTickets : public plugin::Qv4Host
{
public:
    // The arguments of one drawing call without its paint device, so that a record can still be
    // compared after the call has returned.
    struct Call
    {
        QString path, stop, date, time;
        qint32 route;
        qint16 ticket, row, company;
    };
    QList<Call> calls;

    // Records first, then hands the same arguments to the base class. The real drawing still takes
    // place, so a test can check the pixels as well as the arguments.
    void Qv4_DrawSeiriken(const QString &path, QPaintDevice *dc, const QString &stop, const QString &date,
                          const QString &time, qint32 route, qint16 ticket, qint16 row, qint16 company) override
    {
        calls.append({path, stop, date, time, route, ticket, row, company});
        plugin::Qv4Host::Qv4_DrawSeiriken(path, dc, stop, date, time, route, ticket, row, company);
    }
};

// Member order matters: the owner's initialiser uses dir and tickets, and the two references bind
// to members of owner. Destruction runs the other way, so the owner goes while the bridge it
// points to and the folder still exist.
struct Rig : OwnerDoubles
{
    QTemporaryDir dir;
    RecordingTickets tickets;
    app::Owner owner;
    settings::frmOption &dialog = owner.options;
    panel::frmCtl &panel = owner.panel;

    // A start from the settings file at `settingsPath`, or from none in a
    // folder of its own.
    explicit Rig(const QString &settingsPath = {})
        : owner{withTickets(services(settingsPath.isEmpty() ? dir.filePath(QStringLiteral("274.in4")) : settingsPath))}
    {
        owner.start();
        // The same folder that setRoute() writes its route file to. A rig started from another
        // rig's settings file is thereby pointed at its own folder.
        control<QLineEdit>(dialog, "Text2", 0)->setText(dir.path());
    }

    // Runs inside the initialiser list, which works because the base and tickets are already built
    // by then. The services get a plain pointer; the rig keeps ownership of the bridge.
    app::Services withTickets(app::Services s)
    {
        s.tickets = &tickets;
        return s;
    }

    // The picker, on the preview page with the preview in use (it is
    // disabled otherwise).
    void pick(const QString &path)
    {
        // The box stays checked after the pick, so a test that wants the preview off has to
        // uncheck it afterwards. The answer is queued before the click because the chooser asks
        // for it during the click; an empty path counts as a cancel.
        control<QCheckBox>(dialog, "chkUseSeiriPrev")->setChecked(true);
        choosers.scriptFiles({path});
        QTest::mouseClick(control<QPushButton>(dialog, "Command1"), Qt::LeftButton);
    }

    // Route 00012 from section 1, five stops.
    void setRoute()
    {
        // The file must be there before the number is set on the panel. It is written under 12
        // while 00012 is entered, which lets a test see the zeros dropped in the drawing call.
        writeRoute(dir.path(), QStringLiteral("12"), makeRoute(5));
        support::setRoute(panel, QStringLiteral("00012"));
    }

    QStringList properties() const
    {
        QStringList out;
        for (int i = 0; i < control<QListWidget>(dialog, "List1")->count(); ++i)
            out << control<QListWidget>(dialog, "List1")->item(i)->text();
        return out;
    }
    // An entry's position here is the company number that the drawing call receives: 0 for the
    // first, 2 for the third, and -1 when the list is empty.
    QStringList companies() const
    {
        QStringList out;
        for (int i = 0; i < control<QComboBox>(panel, "Combo1")->count(); ++i)
            out << control<QComboBox>(panel, "Combo1")->itemText(i);
        return out;
    }
};

// One pixel of another colour, or one that is not opaque, is enough for false. An image without
// pixels counts as white, so the size needs a check of its own where it matters.
bool allWhite(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

// Tests that need windows build their own Rig, so no dialog or panel state passes from one to the
// next. The clipboard belongs to the whole application and is shared.
class TstTicketPreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the substitutions are in place before any
    // Rig creates its windows.
    void initTestCase() { host::installFontSubstitutions(); }
    void pickingAValidPlugin_data();
    void pickingAValidPlugin();
    void pickingAnInvalidFileKeepsThePrevious();
    void cancelAndClear();
    void toggleOpensAndClosesTheArea();
    void onlyTheRightButtonCopies();
    void drawsEveryStopOrLeavesItBlank();
    void dateTextFollowsTheDateOption_data();
    void dateTextFollowsTheDateOption();
    void settingsFileBringsThePluginBack();
    void routeNumberIsItsLeadingDigits_data();
    void routeNumberIsItsLeadingDigits();
    void largeTicketShownScaledDown();
};

// Here lines is the number of entries expected in List1, companies the contents of Combo1 in
// order, and size that of both the preview area and its image.
void TstTicketPreview::pickingAValidPlugin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("companies");
    QTest::addColumn<QSize>("size");
    QTest::newRow("full") << Full << 10
                          << QStringList{QStringLiteral("みなと交通"), QStringLiteral("やまなみバス"),
                                         QStringLiteral("さくら市営バス")}
                          << QSize(228, 112);
    QTest::newRow("plain") << Plain << 6 << QStringList{} << QSize(200, 90);
}

void TstTicketPreview::pickingAValidPlugin()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(QStringList, companies);
    QFETCH(QSize, size);
    Rig rig;
    rig.pick(file);
    const auto call = rig.choosers.last();
    QCOMPARE(call.chooser, QStringLiteral("Qv3FileDlg"));
    QCOMPARE(call.owner, static_cast<QWidget *>(&rig.dialog));
    QCOMPARE(call.flags, 0);
    // The filter is a description and a pattern, each ended by a null character, with one more
    // null closing the list, as the Windows file dialogs take it.
    QCOMPARE(call.filter,
             QStringLiteral("整理券プラグイン(*.4SP)") + QChar(0) + QStringLiteral("*.4SP") + QChar(0) + QChar(0));
    QCOMPARE(call.title, QStringLiteral("プラグインの選択"));
    QVERIFY(rig.boxes.boxes().isEmpty());
    QCOMPARE(control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->text(), file);
    QCOMPARE(rig.properties().size(), lines);
    QCOMPARE(rig.properties().first(), QStringLiteral("日付の印字 ---> 可能"));
    QVERIFY(control<QPlainTextEdit>(rig.dialog, "txtPlginComment")->toPlainText().startsWith(QStringLiteral("日付")));
    QCOMPARE(rig.companies(), companies);
    QCOMPARE(previewArea(rig.panel)->size(), size);
    QCOMPARE(previewArea(rig.panel)->image().size(), size);

    // Without companies the drawing call is told -1.
    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(true);
    rig.setRoute();
    // Setting the route draws its first stop at once. A count of exactly one also shows that
    // picking the plug-in drew nothing.
    QCOMPARE(rig.tickets.calls.size(), 1);
    // The cast is needed because QCOMPARE wants the same type on both sides. For full.4SP the
    // first company is selected without any choice being made, hence 0.
    QCOMPARE(rig.tickets.calls.last().company, qint16(companies.isEmpty() ? -1 : 0));
}

void TstTicketPreview::pickingAnInvalidFileKeepsThePrevious()
{
    Rig rig;
    rig.pick(Full);
    const QString comment = control<QPlainTextEdit>(rig.dialog, "txtPlginComment")->toPlainText();
    const QStringList lines = rig.properties();
    const QString broken = rig.dir.filePath(QStringLiteral("broken.4SP"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Well-formed JSON with a width but no height, so it is turned down for its content and not
    // for its syntax. That gives the details text checked below.
    f.write(R"({"version": 1, "width": 100})");
    f.close();

    rig.pick(broken);
    QCOMPARE(rig.boxes.boxes().size(), 1);
    const auto box = rig.boxes.last();
    QCOMPARE(box.text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(box.title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(box.icon, host::MsgIcon::Error);
    QCOMPARE(box.buttons, host::MsgButtons::Ok);
    // Why, as `ticket check` says it, behind the box's details.
    QCOMPARE(box.details, QStringLiteral("height: missing"));
    QCOMPARE(control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->text(), Full);
    QCOMPARE(rig.properties(), lines);
    QCOMPARE(control<QPlainTextEdit>(rig.dialog, "txtPlginComment")->toPlainText(), comment);
    // The company list is the exception: the three names of full.4SP are gone after the failed
    // pick, while the path, properties, comment and preview size stay.
    QCOMPARE(rig.companies(), QStringList{});
    QCOMPARE(previewArea(rig.panel)->size(), QSize(228, 112));
}

void TstTicketPreview::cancelAndClear()
{
    Rig rig;
    rig.pick(Full);
    rig.pick(QString()); // cancelled
    QVERIFY(rig.boxes.boxes().isEmpty());
    QCOMPARE(control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->text(), Full);
    QCOMPARE(rig.properties().size(), 10);
    // Unlike a pick of an invalid file, a cancelled one leaves the company list filled.
    QCOMPARE(rig.companies().size(), 3);

    QCOMPARE(control<QPushButton>(rig.dialog, "Command11")->text(), QStringLiteral("×"));
    QTest::mouseClick(control<QPushButton>(rig.dialog, "Command11"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->text(), QString());
    QCOMPARE(control<QListWidget>(rig.dialog, "List1")->count(), 0);
    QCOMPARE(control<QPlainTextEdit>(rig.dialog, "txtPlginComment")->toPlainText(), QString());
    // Clearing empties the path, the properties and the comment, but the company list and the
    // preview size stay as the last valid plug-in set them.
    QCOMPARE(rig.companies().size(), 3);
    QCOMPARE(previewArea(rig.panel)->size(), QSize(228, 112));
    // An empty or invalid path checks nothing and changes nothing.
    QCOMPARE(rig.dialog.SetPlgin(QString()), 0);
    // Neither call brings up a message box, whereas a bad file chosen through the picker does.
    QCOMPARE(rig.dialog.SetPlgin(rig.dir.filePath(QStringLiteral("none.4SP"))), 0);
    QCOMPARE(control<QListWidget>(rig.dialog, "List1")->count(), 0);
    QVERIFY(rig.boxes.boxes().isEmpty());
}

void TstTicketPreview::toggleOpensAndClosesTheArea()
{
    Rig rig;
    QPushButton *toggle = control<QPushButton>(rig.panel, "Check4");
    // At 15 twips a pixel, 5385 twips are 359 pixels and 9000 are 600. The frame takes 6 of them,
    // which leaves client widths of 353 and 594.
    QCOMPARE(rig.panel.width(), 353); // 5385 twips with the frame
    QCOMPARE(toggle->text(), QStringLiteral(">>"));
    QCOMPARE(toggle->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    // The closed area is not hidden but lies beyond the panel's right edge. Opening only widens
    // the panel until the area and the company list fit inside.
    QVERIFY(previewArea(rig.panel)->x() >= rig.panel.width());

    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(rig.panel.width(), 594); // 9000 twips with the frame
    QCOMPARE(toggle->text(), QStringLiteral("<<"));
    QCOMPARE(toggle->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    QVERIFY(previewArea(rig.panel)->geometry().right() < rig.panel.width());
    QVERIFY(control<QComboBox>(rig.panel, "Combo1")->geometry().right() < rig.panel.width());

    // A change made by code (the settings file) has the same effect.
    toggle->setChecked(false);
    // setChecked() emits toggled() but not clicked(), so this passes only if the panel follows the
    // button's state and not the mouse click.
    QCOMPARE(rig.panel.width(), 353);
    QCOMPARE(toggle->text(), QStringLiteral(">>"));
}

void TstTicketPreview::onlyTheRightButtonCopies()
{
    Rig rig;
    rig.pick(Full);
    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(true);
    // A drawn ticket is needed for what follows: the print entry is expected to be enabled and the
    // copied image not to be blank.
    rig.setRoute();
    QTest::mouseClick(control<QPushButton>(rig.panel, "Check4"), Qt::LeftButton);
    rig.panel.show();
    plugin::SeirikenPreview *area = previewArea(rig.panel);

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!control<QMenu>(rig.panel, "MnuHide")->isVisible());
    QTest::mousePress(area, Qt::MiddleButton, {}, QPoint(10, 10));
    QVERIFY(!control<QMenu>(rig.panel, "MnuHide")->isVisible());

    // Text on the clipboard beforehand means that an image found there later can only come from
    // the copy entry, not from another test.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The menu opens on the press, not the release, and it must not block: a menu run with exec()
    // would hold this call until it was closed.
    QTest::mousePress(area, Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(control<QMenu>(rig.panel, "MnuHide")->isVisible());
    const QList<QAction *> items = control<QMenu>(rig.panel, "MnuHide")->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.first()->text(), QStringLiteral("コピー(&C)"));
    QCOMPARE(items[1]->text(), QStringLiteral("印刷..."));
    QVERIFY(items[1]->isEnabled()); // a ticket is drawn
    items.first()->trigger();
    // Triggering an action from code does not close the menu that holds it, so it is hidden by
    // hand.
    control<QMenu>(rig.panel, "MnuHide")->hide();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(228, 112));
    // QImage compares equal only if the formats match too, and the clipboard may hand the image
    // back in another one.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), area->image());
    // Guards against a blank copy matching a blank area.
    QVERIFY(!allWhite(copied));
}

void TstTicketPreview::drawsEveryStopOrLeavesItBlank()
{
    Rig rig;
    rig.pick(Full);
    // pick() has switched the preview on, so it has to go off again before the route is set.
    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(false);
    rig.setRoute();
    QVERIFY(rig.tickets.calls.isEmpty());
    QVERIFY(allWhite(previewArea(rig.panel)->image()));

    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(true);
    QTest::mouseClick(control<QPushButton>(rig.panel, "Command2", 1), Qt::LeftButton);
    // One call in all: checking the box drew nothing by itself, the move from stop 1 to stop 2
    // did.
    QCOMPARE(rig.tickets.calls.size(), 1);
    const auto call = rig.tickets.calls.last();
    QCOMPARE(call.path, Full);
    QCOMPARE(call.stop, QStringLiteral("停留所2"));
    QCOMPARE(call.route, 12); // from "00012"
    QCOMPARE(call.ticket, qint16(2));
    QCOMPARE(call.row, qint16(2));
    QCOMPARE(call.company, qint16(0));
    // The clock runs on during the test, so only the form is checked: a 24-hour time with two
    // digits in each part.
    QVERIFY(
        QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")).match(call.time).hasMatch());
    // Drawn though the area is not uncovered.
    QVERIFY(!control<QPushButton>(rig.panel, "Check4")->isChecked());
    // Kept so that the drawing for another company at the next stop can be shown to differ.
    const QImage second = previewArea(rig.panel)->image();
    QVERIFY(!allWhite(second));

    control<QComboBox>(rig.panel, "Combo1")->setCurrentIndex(2);
    QTest::mouseClick(control<QPushButton>(rig.panel, "Command2", 1), Qt::LeftButton);
    QCOMPARE(rig.tickets.calls.last().company, qint16(2));
    QVERIFY(previewArea(rig.panel)->image() != second);

    // Switched off again: the next stop leaves the area white.
    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(false);
    QTest::mouseClick(control<QPushButton>(rig.panel, "Command2", 0), Qt::LeftButton);
    // Still two, one for each move made while the preview was on. Neither choosing a company nor
    // this last move made a call.
    QCOMPARE(rig.tickets.calls.size(), 2);
    // The area held a ticket until now, so white means that it was wiped and not merely left
    // undrawn.
    QVERIFY(allWhite(previewArea(rig.panel)->image()));
}

void TstTicketPreview::dateTextFollowsTheDateOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("expected");
    // The system date is printed as month-day-year with dashes, while the fixed date is passed on
    // just as the label shows it. The date in the second row is the one the test plants later, not
    // what the first print shows.
    QTest::newRow("system date at every print") << 0 << QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
    QTest::newRow("date kept at route setting") << 1 << "01-02-2003";
    QTest::newRow("fixed date") << 2 << "2009/03/05";
}

void TstTicketPreview::dateTextFollowsTheDateOption()
{
    QFETCH(int, option);
    QFETCH(QString, expected);
    Rig rig;
    rig.pick(Plain);
    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(true);
    // The option is chosen before the route is set, because setting the route fixes the kept date.
    // Label10 is filled for all three options, which shows that the first two ignore it.
    control<QRadioButton>(rig.dialog, "Option4", option)->setChecked(true);
    control<QLabel>(rig.dialog, "Label10")->setText(QStringLiteral("2009/03/05"));
    rig.setRoute();
    const QString atRouteSetting =
        option == 2 ? QStringLiteral("2009/03/05") : QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
    QCOMPARE(rig.panel.ticketDate(), atRouteSetting);
    // With option 1 the planted date is not there yet, so the first print shows the date kept a
    // moment ago. For options 0 and 2 the expected text already holds.
    QCOMPARE(rig.tickets.calls.last().date, option == 1 ? atRouteSetting : expected);
    // What route setting kept is what the kept-date option prints later.
    rig.panel.keepTicketDate(QStringLiteral("01-02-2003"));
    QTest::mouseClick(control<QPushButton>(rig.panel, "Command2", 1), Qt::LeftButton);
    QCOMPARE(rig.tickets.calls.last().date, expected);
}

void TstTicketPreview::settingsFileBringsThePluginBack()
{
    // This rig has to outlive the two started from its settings file, because the file lies in its
    // temporary folder, which is removed with it.
    Rig first;
    first.pick(Full);
    QTest::mouseClick(control<QPushButton>(first.panel, "Check4"), Qt::LeftButton);
    // Nothing closes the panel here, so the settings are written by a direct call. The preview was
    // opened just before so that its open state is saved as well.
    first.owner.SaveSettings();

    // The next start checks the plug-in again: its properties, its company
    // list and the size of the preview, which opens as it was left.
    {
        Rig next(first.owner.settingsPath());
        QVERIFY(next.boxes.boxes().isEmpty());
        QCOMPARE(control<QLineEdit>(next.dialog, "txtSeiriPlgDir")->text(), Full);
        QCOMPARE(control<QListWidget>(next.dialog, "List1")->count(), 10);
        QCOMPARE(control<QComboBox>(next.panel, "Combo1")->count(), 3);
        QCOMPARE(previewArea(next.panel)->size(), QSize(228, 112));
        QVERIFY(control<QPushButton>(next.panel, "Check4")->isChecked());
        QCOMPARE(next.panel.width(), 594);
        QCOMPARE(control<QPushButton>(next.panel, "Check4")->text(), QStringLiteral("<<"));
    }

    // A plug-in gone since leaves the lists as a first start has them.
    QFile::copy(Full, first.dir.filePath(QStringLiteral("gone.4SP")));
    // A copy is picked while it still exists, so that its path gets into the settings. It is
    // deleted only after saving, and the example itself is left alone.
    first.pick(first.dir.filePath(QStringLiteral("gone.4SP")));
    first.owner.SaveSettings();
    QFile::remove(first.dir.filePath(QStringLiteral("gone.4SP")));
    Rig third(first.owner.settingsPath());
    QVERIFY(third.boxes.boxes().isEmpty());
    // The path is still shown although its file is gone, and the start raises no message about it.
    QCOMPARE(control<QLineEdit>(third.dialog, "txtSeiriPlgDir")->text(),
             first.dir.filePath(QStringLiteral("gone.4SP")));
    QCOMPARE(control<QListWidget>(third.dialog, "List1")->count(), 0);
    QCOMPARE(control<QComboBox>(third.panel, "Combo1")->count(), 0);
}

void TstTicketPreview::routeNumberIsItsLeadingDigits_data()
{
    QTest::addColumn<QString>("routeNo");
    QTest::addColumn<int>("value");
    QTest::newRow("leading zeros") << "00012" << 12;
    // Reading stops at the first character that is not a digit, so 12ab3 gives 12 and not 123.
    QTest::newRow("digits then letters") << "12ab3" << 12;
    QTest::newRow("no digits first") << "a12" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TstTicketPreview::routeNumberIsItsLeadingDigits()
{
    QFETCH(QString, routeNo);
    QFETCH(int, value);
    QCOMPARE(panel::routeNumberValue(routeNo), value);
}

void TstTicketPreview::largeTicketShownScaledDown()
{
    // Twice the panel's room, blue, with a bar code whose highest route (9)
    // is below the route set (12).
    Rig rig;
    const QString path = rig.dir.filePath(QStringLiteral("large.4SP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // At 464 by 232 the ticket is shown at half size, 232 by 116. Its bar code box of 100 by 100
    // therefore covers the first 50 by 50 pixels of the area.
    f.write(R"({"version": 1, "width": 464, "height": 232, "background": "#0000ff",
        "prints": {"route": true}, "barcode": {"scheme": "serial", "maxRoute": 9, "stops": [1, 9]},
        "items": [{"type": "barcode", "symbology": "qr", "data": "{route}", "box": [0, 0, 100, 100]}]})");
    f.close();
    rig.pick(path);
    QVERIFY(rig.boxes.boxes().isEmpty());
    plugin::SeirikenPreview *area = previewArea(rig.panel);
    QCOMPARE(area->size(), QSize(232, 116));
    // Only the widget is scaled; the image behind it keeps the ticket's own size, and the copy is
    // taken from that.
    QCOMPARE(area->image().size(), QSize(464, 232));
    // The size alone raises no note. The one checked below appears when a drawing is made for a
    // route above maxRoute, here 12 against 9.
    QVERIFY(area->toolTip().isEmpty());
    rig.setRoute();
    QCOMPARE(area->notes(), QStringList{QStringLiteral("route 12 is above the plug-in's highest route 9")});
    QCOMPARE(area->toolTip(), area->notes().first());
    QTest::mouseClick(control<QPushButton>(rig.panel, "Check4"), Qt::LeftButton);
    rig.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    // grab() renders the widget as it paints itself, scaled and with the mark on top, which
    // image() would not show.
    const QImage shown = area->grab().toImage();
    QCOMPARE(shown.size(), QSize(232, 116));
    // The whole ticket is in the area, halved: its blue reaches the far
    // corner, its black QR code lies within the first 50 pixels.
    QCOMPARE(shown.pixel(200, 110), qRgb(0, 0, 255));
    // A dark pixel inside the bar code's 50 by 50 corner adds 1, one outside adds 1000. A single
    // stray pixel thus breaks the upper limit, which also keeps the code itself below 1000 of its
    // 2500 pixels.
    int dark = 0;
    for (int y = 0; y < 116; ++y)
        for (int x = 0; x < 232; ++x)
            if (qGray(shown.pixel(x, y)) < 20)
                dark += x < 50 && y < 50 ? 1 : 1000;
    QVERIFY(dark > 50 && dark < 1000);
    // The overflow's mark in the top-right corner.
    QCOMPARE(shown.pixel(230, 1), qRgb(255, 0, 0));
    // The mark is small: it covers x = 230 but has ended before x = 220, where the ticket's blue
    // shows again.
    QCOMPARE(shown.pixel(220, 1), qRgb(0, 0, 255));
    // The copy keeps the full size.
    control<QMenu>(rig.panel, "MnuHide")->actions().first()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(464, 232));
}

// Creates the application object that the widgets and the clipboard need, then runs the slots. The
// moc file is included after it because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TstTicketPreview)
#include "tst_ticketpreview.moc"
