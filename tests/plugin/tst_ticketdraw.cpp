// Drawing tickets: each placeholder lands in its own box, every bar code the
// check accepts reads back (with zbar) as that stop's data or leaves its box
// empty, vertical text reads from the top, and the printed page scans.

#include "host/fonts.h"
#include "plugin/qv4host.h"
#include "plugin/renderer.h"
#include "plugin/ticketprint.h"
#include "support/barcodes.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace plugin;

// Lets TicketArgs travel in a QTest data column. It stands at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(plugin::TicketArgs)

namespace {

// The ticket the tests start from, and the source of the expected strings: route 12, ticket 7, row
// 3, and company 1, which counts from 0 and so names the second entry of a plug-in's companies.
// The date is month first: the QR row reads it back as 20090305.
const TicketArgs Stop{
    QStringLiteral("市役所前"), QStringLiteral("03-05-2009"), QStringLiteral("09:05:30"), 12, 7, 3, 1};

// The name is fixed, so a second call on the same directory replaces the first plug-in. The QFile
// closes on return, which writes the JSON out before the caller opens the path. The path is good
// only while the directory object lives.
QString writePlugin(const QTemporaryDir &dir, const QByteArray &json)
{
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(json);
    return path;
}

// Draws with the host's renderer for the path, so a caller can ask that renderer afterwards for
// the notes of this drawing. A plug-in the host refuses gives a null picture. The scale enlarges
// picture and painter together: a 220 × 80 ticket at 3 covers 660 × 240 pixels with its boxes
// still in ticket units.
QImage draw(Qv4Host &host, const QString &path, const TicketArgs &a, int scale = 1)
{
    const auto r = host.renderer(path);
    if (!r)
        return QImage();
    QImage img(r->plugin().width * scale, r->plugin().height * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    r->draw(p, a);
    return img;
}

// Compares whole QRgb values, alpha included; an RGB32 picture gives alpha 255, as qRgb does. The
// loops run up to and including bottom() and right(), which in a QRect are the last row and column
// inside. The rectangle must lie inside the picture.
bool blankIn(const QImage &img, const QRect &r, QRgb paper)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != paper)
                return false;
    return true;
}

// The box of ink (darker than mid-grey) in the picture.
QRect inkBox(const QImage &img)
{
    // Starts as a null rectangle, so the first dark pixel sets the box and later ones stretch it.
    // A picture with no ink returns the null rectangle, of width 0.
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// zbar's name of each symbology, as readBarcodes writes it.
QString readerName(Symbology s)
{
    switch (s) {
    case Symbology::Codabar:
        return QStringLiteral("Codabar");
    case Symbology::Itf:
        return QStringLiteral("I2/5");
    case Symbology::Code39:
        return QStringLiteral("CODE-39");
    case Symbology::Qr:
        return QStringLiteral("QR-Code");
    case Symbology::Code128:
        return QStringLiteral("CODE-128");
    case Symbology::Ean13:
        return QStringLiteral("EAN-13");
    }
    return QString();
}

// The PDF's first page as a picture at 300 dpi (by poppler's pdftoppm); a
// null picture when it fails.
QImage rasterise(const QString &pdf)
{
    // With -singlefile pdftoppm adds just .png to the output name, with no page number, so t.pdf
    // becomes t.pdf.page.png beside it.
    QProcess raster;
    raster.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  pdf, pdf + QStringLiteral(".page")});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0)
        return QImage();
    return QImage(pdf + QStringLiteral(".page.png"));
}

// The page size of a PDF from its media box, in millimetres.
QSizeF pageSizeMm(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return QSizeF();
    // Latin-1 maps each byte to one character, so the binary streams in the PDF cannot upset the
    // search. The pattern wants single spaces and an origin of 0 0, and the first box found
    // counts.
    const auto box = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                         .match(QString::fromLatin1(f.readAll()));
    // PDF measures in points of 1/72 inch: a width of 170.08 points is 60 mm. With no match the
    // size is invalid, -1 by -1, and the callers' comparisons fail.
    return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()) * 25.4 / 72 : QSizeF();
}

// A rectangle of no height gives true without a look at a pixel: QRect(0, 0, 120, 0) has bottom()
// at -1, so the loop does not start. placeholdersLandInTheirBoxes relies on this for the first and
// the last box.
bool sameIn(const QImage &a, const QImage &b, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

// QTest feeds a test from the slot of the same name ending in _data, once per row. The tests that
// draw a plug-in file make their own host, so no parsed plug-in, note or last ticket passes from
// one to the next.
class TstTicketDraw : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void placeholdersLandInTheirBoxes_data();
    void placeholdersLandInTheirBoxes();
    void barcodesReadBack_data();
    void barcodesReadBack();
    void drawsIntoTheDevice();
    void acceptedCodesScanOrStayEmpty_data();
    void acceptedCodesScanOrStayEmpty();
    void routeAboveItsHighest();
    void verticalTextReadsDownward();
    void textFitsItsBox();
    void fontByName();
    void pdfPageScans();
    void wideBarsAtTheirRatio_data();
    void wideBarsAtTheirRatio();
    void printsTheTicketShown();
};

// The box number is the field's place in the test's fields array, so both lists must keep the same
// order. A row differs from Stop in one field alone, so a change in any other box is an error.
void TstTicketDraw::placeholdersLandInTheirBoxes_data()
{
    QTest::addColumn<int>("box"); // the row of boxes, 20 pixels each
    QTest::addColumn<TicketArgs>("changed");
    TicketArgs a = Stop;
    a.stop = QStringLiteral("駅前");
    QTest::newRow("stop") << 0 << a;
    // The comma operator first puts Stop back, which undoes the change of the row before, and then
    // sets one field. This date also comes in the other form, year first with slashes.
    a = Stop, a.date = QStringLiteral("2010/12/31");
    QTest::newRow("date") << 1 << a;
    a = Stop, a.time = QStringLiteral("23:59:01");
    QTest::newRow("time") << 2 << a;
    a = Stop, a.route = 345;
    QTest::newRow("route") << 3 << a;
    a = Stop, a.ticket = 21;
    QTest::newRow("ticket") << 4 << a;
    a = Stop, a.row = 18;
    QTest::newRow("row") << 5 << a;
    a = Stop, a.company = 0;
    QTest::newRow("company") << 6 << a;
}

void TstTicketDraw::placeholdersLandInTheirBoxes()
{
    QFETCH(int, box);
    QFETCH(TicketArgs, changed);
    QTemporaryDir dir;
    QByteArray items;
    const char *fields[] = {"{stop}", "{date}", "{time}", "{route}", "{ticket}", "{row}", "{company}"};
    // Box i starts at y = i * 20, so {route}, at 3, fills rows 60 to 79, and the seven boxes fill
    // the height of 140 exactly. The comma goes before each item but the first, as JSON allows
    // none after the last.
    for (int i = 0; i < 7; ++i)
        items += QStringLiteral(R"(%1{"type": "text", "text": "%2", "box": [0, %3, 120, 20], "size": 14})")
                     .arg(i ? "," : "")
                     .arg(QLatin1String(fields[i]))
                     .arg(i * 20)
                     .toUtf8();
    const QString path = writePlugin(dir,
                                     R"({"version": 1, "width": 120, "height": 140,
        "prints": {"date": true, "time": true, "route": true, "stop": true},
        "companies": ["みなと交通", "やまなみバス"], "items": [)"
                                         + items + "]}");
    Qv4Host host;
    const QImage before = draw(host, path, Stop);
    QVERIFY(!before.isNull());
    const QImage after = draw(host, path, changed);
    const QRect mine(0, box * 20, 120, 20);
    QVERIFY2(!sameIn(before, after, mine), "the field's box did not change");
    QVERIFY(sameIn(before, after, QRect(0, 0, 120, box * 20)));
    // For box 2 this starts at 60 and is 140 - 40 - 20 = 80 high; for box 6 it has no height, as
    // the rectangle above has none for box 0.
    QVERIFY(sameIn(before, after, QRect(0, box * 20 + 20, 120, 140 - box * 20 - 20)));
    // Ink of the text inside its box: some pixel is dark.
    bool ink = false;
    // A box that went from text to blank would count as changed too, so this asks for real ink.
    for (int y = mine.top(); y <= mine.bottom() && !ink; ++y)
        for (int x = 0; x < 120 && !ink; ++x)
            ink = qGray(after.pixel(x, y)) < 100;
    QVERIFY(ink);
}

void TstTicketDraw::barcodesReadBack_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("NW-7") << "codabar"
                          << "A{route:3}{ticket:3}B" << 1 << "Codabar:A012007B";
    QTest::newRow("ITF") << "itf"
                         << "{route:4}{ticket:2}{row:2}" << 1 << "I2/5:00120703";
    QTest::newRow("Code 39") << "code39"
                             << "T{ticket:3}-{row:2}" << 1 << "CODE-39:T007-03";
    QTest::newRow("QR") << "qr"
                        << "{stop}/{ymd}/{ticket}/{company}" << 1 << "QR-Code:市役所前/20090305/7/やまなみバス";
    // The data closes its own JSON string and adds further keys; the last one, color, is left open
    // so that the template's closing quote ends it. The check digit 8 agrees with a modulus-16
    // sum: A as 16, 0, 0, 7 and B as 17 make 40, and 8 more reach 48.
    QTest::newRow("NW-7 with its check digit")
        << "codabar"
        << "A{ticket:3}B\", \"check\": true, \"color\": \"#000000" << 1 << "Codabar:A0078B";
    // ITF codes digits in pairs; seven digits and the check digit make an even eight. Weighted 3
    // and 1 from the right, 0012007 gives 21 + 2 + 3 = 26, and 4 more reach 30.
    QTest::newRow("ITF with its check digit")
        << "itf"
        << "{route:4}{ticket:3}\", \"check\": true, \"color\": \"#000000" << 1 << "I2/5:00120074";
    QTest::newRow("NW-7 at 2.5 to 1") << "codabar"
                                      << "A{ticket:3}B\", \"ratio\": 2.5, \"color\": \"#000000" << 1 << "Codabar:A007B";
    QTest::newRow("Code 39 at 3 to 1") << "code39"
                                       << "T{ticket:3}\", \"ratio\": 3, \"color\": \"#000000" << 1 << "CODE-39:T007";
    QTest::newRow("Code 128") << "code128"
                              << "R{route:3}-T{ticket:3}" << 1 << "CODE-128:R012-T007";
    // The data gives twelve digits and the thirteenth is the check digit: 490000120007 sums to 5 +
    // 3 * 18 = 59, so 1 brings it to 60.
    QTest::newRow("JAN") << "ean13"
                         << "4900{route:4}{ticket:4}" << 1 << "EAN-13:4900001200071";
    QTest::newRow("QR of the date in 平成") << "qr"
                                            << "{era}{eyy}/{mm:2}/{dd:2}({youbi})" << 1 << "QR-Code:平成21/03/05(木)";
    QTest::newRow("NW-7 scaled") << "codabar"
                                 << "A{route:3}{ticket:3}B" << 3 << "Codabar:A012007B";
    QTest::newRow("QR scaled") << "qr"
                               << "{ticket:3}" << 4 << "QR-Code:007";
}

// The list of codes is compared whole, so an extra symbol read from the picture fails just as a
// wrong one does. The renderer is asked for first, so that a refused plug-in fails with the
// checker's own report.
void TstTicketDraw::barcodesReadBack()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = writePlugin(dir,
                                     QStringLiteral(R"({"version": 1, "width": 220, "height": 80,
        "prints": {"route": true, "stop": true, "date": true},
        "companies": ["みなと交通", "やまなみバス"],
        "barcode": {"scheme": "serial", "maxRoute": 999, "stops": [1, 99]},
        "items": [{"type": "barcode", "symbology": "%1", "data": "%2", "box": [0, 0, 220, 80]}]})")
                                         .arg(symbology, data)
                                         .toUtf8());
    Qv4Host host;
    QVERIFY2(host.renderer(path), qPrintable(host.check(path).toString()));
    QCOMPARE(support::readBarcodes(draw(host, path, Stop, scale)), QStringList{expected});
}

void TstTicketDraw::drawsIntoTheDevice()
{
    // The full example through the bridge, as the panel calls it: the bar
    // code of every stop reads back as that stop's route and ticket number.
    Qv4Host host;
    const QString path = QStringLiteral(FAREBOARD_EXAMPLES "/tickets/full.4SP");
    for (qint16 ticket : {1, 2, 45}) {
        QImage dc(228, 112, QImage::Format_RGB32);
        dc.fill(Qt::white);
        host.Qv4_DrawSeiriken(path, &dc, QStringLiteral("停留所"), QStringLiteral("03-05-2009"),
                              QStringLiteral("09:05:30"), 12, ticket, 3, 0);
        QCOMPARE(support::readBarcodes(dc),
                 QStringList{QStringLiteral("Codabar:A012%1B").arg(ticket, 3, 10, QLatin1Char('0'))});
    }
    // Three drawings from one path must parse the file once.
    QCOMPARE(host.parseCount(), 1);
    // An invalid plug-in draws nothing.
    QImage dc(50, 50, QImage::Format_RGB32);
    dc.fill(Qt::white);
    // QImage shares pixels until one copy is written to, so blank stays white even if the call
    // below paints on dc.
    const QImage blank = dc;
    host.Qv4_DrawSeiriken(QStringLiteral("/no/such.4SP"), &dc, QString(), QString(), QString(), 0, 0, 0, -1);
    QCOMPARE(dc, blank);
}

void TstTicketDraw::acceptedCodesScanOrStayEmpty_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("json"); // empty: the example file
    QTest::addColumn<bool>("someEmpty"); // the stop name beyond the checked length empties the box
    const QByteArray head = R"({"version": 1, "width": 300, "height": 120,
        "prints": {"date": true, "time": true, "route": true, "stop": true},
        "barcode": {"scheme": "serial", "maxRoute": 999, "stops": [1, 99]}, )";
    for (const char *example : {"full.4SP", "citybus.4SP"})
        QTest::newRow(example) << QString::fromLatin1(example) << QByteArray() << false;
    // Forty katakana are 120 bytes in UTF-8, the most this plug-in's {company} can bring into its
    // box.
    QTest::newRow("QR of the longest company")
        << QString() << head + R"("companies": ["X", ")" + QString(40, QChar(0x30A2)).toUtf8() + R"("],
            "items": [{"type": "barcode", "symbology": "qr", "data": "{company}", "box": [0, 0, 120, 120]}]})"
        << false;
    QTest::newRow("QR of the stop") << QString() << head + R"(
            "items": [{"type": "barcode", "symbology": "qr", "data": "{stop}", "box": [0, 0, 60, 60]}]})"
                                    << true;
    // Two of the four codes stand side by side from y = 60, so the test has to read box by box.
    // The digit counts suit the symbologies: 8 + 2 + 2 = 12 for ITF, an even number, and 12 for
    // the JAN code, whose thirteenth is its check digit.
    QTest::newRow("every one-row code") << QString() << head + R"("companies": ["A", "B"], "items": [
            {"type": "barcode", "symbology": "codabar", "data": "C{route:3}{ticket:5}D", "check": true, "box": [0, 0, 300, 28]},
            {"type": "barcode", "symbology": "itf", "data": "{ymd:8}{hh:2}{mi:2}", "box": [0, 30, 300, 28]},
            {"type": "barcode", "symbology": "code128", "data": "{companyno:2}{row:3}", "box": [0, 60, 150, 28]},
            {"type": "barcode", "symbology": "ean13", "data": "49{eyy:2}{mm:2}{dd:2}{ticket:4}", "box": [150, 60, 150, 60]}]})"
                                        << false;
}

// Draws each case and looks at each bar code item alone. A box passes in one of two ways: it reads
// as exactly the data the renderer says it carries, or it is blank and the renderer accounts for
// it.
void TstTicketDraw::acceptedCodesScanOrStayEmpty()
{
    // Every value a placeholder can bring at its longest and its shortest,
    // a stop name beyond the checked length and a route beyond the highest.
    QFETCH(QString, file);
    QFETCH(QByteArray, json);
    QFETCH(bool, someEmpty);
    QTemporaryDir dir;
    const QString path =
        json.isEmpty() ? QStringLiteral(FAREBOARD_EXAMPLES "/tickets/") + file : writePlugin(dir, json);
    Qv4Host host;
    const auto r = host.renderer(path);
    QVERIFY2(r, qPrintable(host.check(path).toString()));
    QList<TicketArgs> cases;
    // Starts at -1, which names no entry of the list, so a plug-in without companies still gets
    // one round of cases.
    for (int c = -1; c < int(r->plugin().companies.size()); ++c) {
        cases << TicketArgs{QString(64, QChar(0x6F22)),
                            QStringLiteral("12-31-2099"),
                            QStringLiteral("23:59:59"),
                            99999,
                            32767,
                            301,
                            qint16(c)};
        cases << TicketArgs{QString(), QStringLiteral("2019/05/01"), QStringLiteral("00:00:00"), 0, 0, 1, qint16(c)};
        cases << TicketArgs{
            QString(150, QChar(0x99C5)), QStringLiteral("03-05-2009"), QStringLiteral("09:05:30"), 12, 7, 3, qint16(c)};
    }
    int scanned = 0, empty = 0;
    for (const TicketArgs &a : cases) {
        const QImage img = draw(host, path, a);
        const QStringList data = r->barcodeData(a);
        // barcodeData has one entry for each bar code item, in item order, so k moves on only at
        // bar codes while i counts every item.
        int k = 0;
        for (qsizetype i = 0; i < r->plugin().items.size(); ++i) {
            const auto *b = std::get_if<BarcodeItem>(&r->plugin().items[i]);
            if (!b)
                continue;
            // A box may have fractional edges: it is widened to whole pixels, then cut to the
            // picture so that no pixel outside is asked for.
            const QRect box = b->box.toAlignedRect().intersected(img.rect());
            const QStringList read = support::readBarcodes(img.copy(box));
            const QString carried = data[k++];
            // Blank means one flat colour, whatever the paper is, so the box's own top left pixel
            // is the measure. Bars that are drawn but do not read fail this test and go on to the
            // comparison, where an empty list does not equal the data.
            if (read.isEmpty() && blankIn(img, box, img.pixel(box.topLeft()))) {
                // Never silently: no data, or the reason among the notes.
                const QString item = QStringLiteral("items[%1]").arg(i);
                QVERIFY2(carried.isEmpty() || r->notes().join(u'\n').contains(item), qPrintable(carried));
                ++empty;
                continue;
            }
            QCOMPARE(read, QStringList{readerName(b->symbology) + u':' + carried});
            ++scanned;
        }
    }
    // Without this, a renderer that left each box empty with a note would pass.
    QVERIFY(scanned > 0);
    if (someEmpty)
        QVERIFY(empty > 0);
}

void TstTicketDraw::routeAboveItsHighest()
{
    // Route 1012 with a highest route of 999: the text shows 1012 in full,
    // the bar code of three route digits stays empty, and the reason is told.
    QTemporaryDir dir;
    const QString path = writePlugin(dir, R"({"version": 1, "width": 220, "height": 80, "prints": {"route": true},
        "barcode": {"scheme": "serial", "maxRoute": 999, "stops": [1, 99]},
        "items": [{"type": "text", "text": "{route:3}", "box": [0, 0, 220, 30], "size": 20},
                  {"type": "barcode", "symbology": "codabar", "data": "A{route:3}B", "box": [0, 30, 220, 50]}]})");
    Qv4Host host;
    TicketArgs wide = Stop, four = Stop;
    wide.route = 1012;
    four.route = 1000 + 12; // the same digits once cut to three would read 012
    const QImage drawn = draw(host, path, wide);
    // The host hands out the same renderer that draw used, so these are the notes of the last
    // drawing; the one with route 999, the limit itself, clears them again.
    const auto r = host.renderer(path);
    QCOMPARE(r->notes().size(), 2);
    QVERIFY(r->notes()[0].contains(QLatin1String("route 1012 is above the plug-in's highest route 999")));
    QVERIFY(r->notes()[1].contains(QLatin1String("items[1]: bar code left empty")));
    QVERIFY(blankIn(drawn, QRect(0, 30, 220, 50), qRgb(255, 255, 255)));
    // The text is wider than three digits would be.
    TicketArgs three = Stop;
    three.route = 999;
    const QImage narrow = draw(host, path, three);
    QVERIFY(r->notes().isEmpty());
    // Only the text's 30 rows are copied, as the bars drawn below for route 999 would widen its
    // ink.
    QVERIFY(inkBox(drawn.copy(0, 0, 220, 30)).width() > inkBox(narrow.copy(0, 0, 220, 30)).width());
}

void TstTicketDraw::verticalTextReadsDownward()
{
    TextItem item;
    item.box = QRectF(0, 0, 60, 200);
    item.vertical = true;
    item.valign = VAlign::Top;
    item.sizePx = 20;
    const QFont font = itemFont(item);
    // Two columns: the first at the right, each read from its top.
    const LaidOutText laid = layOutText(item, font, QStringLiteral("バス停ー、\nき\u3063ぷ"));
    // The text has eight characters and a line break. Each character gets a run and the break
    // none, so runs 0 to 4 are the first column and 5 to 7 the second.
    QStringList order;
    for (const TextRun &run : laid.runs)
        order << run.text;
    QCOMPARE(order, (QStringList{"バ", "ス", "停", "ー", "、", "き", "っ", "ぷ"}));
    for (int i = 1; i < 5; ++i) {
        QCOMPARE(laid.runs[i].at.x(), laid.runs[0].at.x());
        QVERIFY(laid.runs[i].at.y() > laid.runs[i - 1].at.y());
    }
    QVERIFY(laid.runs[5].at.x() < laid.runs[0].at.x());
    QCOMPARE(laid.runs[5].at.y(), laid.runs[0].at.y());
    QCOMPARE(laid.runs[3].form, Upright::Turned);
    QCOMPARE(laid.runs[4].form, Upright::Corner);
    QCOMPARE(laid.runs[6].form, Upright::Small);

    // Drawn: the long-vowel mark stands upright in its column (taller than
    // wide), and the comma sits in the upper right of its cell.
    auto drawn = [&](const QString &text, bool vertical) {
        // Lays one character out at the top left of a box of its own, 40 pixels square, and gives
        // back the box of its ink.
        TextItem one = item;
        one.vertical = vertical;
        one.box = QRectF(0, 0, 40, 40);
        one.align = HAlign::Left;
        one.valign = VAlign::Top;
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        drawLaidOutText(p, one, layOutText(one, font, text));
        p.end();
        return inkBox(img);
    };
    const QRect upright = drawn(QStringLiteral("ー"), true), lying = drawn(QStringLiteral("ー"), false);
    QVERIFY2(upright.height() > 2 * upright.width(),
             qPrintable(QStringLiteral("%1 × %2").arg(upright.width()).arg(upright.height())));
    QVERIFY(lying.width() > 2 * lying.height());
    const QRect comma = drawn(QStringLiteral("、"), true);
    // At 20 pixels a character, 10 is the middle of the cell: the vertical comma must lie right of
    // it and above it, the horizontal one below it.
    QVERIFY(comma.center().x() > 10 && comma.center().y() < 10);
    QVERIFY(drawn(QStringLiteral("、"), false).center().y() > 10);
}

void TstTicketDraw::textFitsItsBox()
{
    TextItem item;
    item.box = QRectF(0, 0, 100, 30);
    item.sizePx = 24;
    const QString longName = QStringLiteral("東京都庁第一本庁舎前");
    const QFont font = itemFont(item);
    QVERIFY(!layOutText(item, font, longName).fits);
    item.fit = Fit::Shrink;
    const LaidOutText shrunk = layOutText(item, font, longName);
    QVERIFY(shrunk.fits);
    // Ten characters in 100 pixels leave about 10 each, between the 24 asked for and the floor of
    // 8.
    QVERIFY(shrunk.font.pixelSize() < 24 && shrunk.font.pixelSize() >= 8);
    QCOMPARE(shrunk.runs.size(), 1);
    item.fit = Fit::Wrap;
    item.box = QRectF(0, 0, 100, 100);
    const LaidOutText wrapped = layOutText(item, font, longName);
    QVERIFY(wrapped.runs.size() >= 2);
    QVERIFY(wrapped.runs[1].at.y() > wrapped.runs[0].at.y());
    // The joined runs must give the name back, so no character is lost or doubled at a break. The
    // third run is read only if it exists, since an index past the end is not allowed.
    QCOMPARE(wrapped.runs[0].text + wrapped.runs[1].text + (wrapped.runs.size() > 2 ? wrapped.runs[2].text : QString()),
             longName);
    // A line never begins with the small っ or a closing mark.
    const LaidOutText kinsoku = layOutText(item, font, QStringLiteral("あいうえっ」"));
    // Four characters take about 96 of the 100 pixels, so a plain break would put っ at the head of
    // the second line.
    for (const TextRun &run : kinsoku.runs)
        QVERIFY(!run.text.startsWith(u'っ') && !run.text.startsWith(u'」'));
    // Several lines, written with a line break.
    item.fit = Fit::Clip;
    QCOMPARE(layOutText(item, font, QStringLiteral("一行目\n二行目")).runs.size(), 2);
}

void TstTicketDraw::fontByName()
{
    TextItem item;
    item.family = QStringLiteral("DejaVu Sans");
    // QFontInfo tells the family really matched, where QFont would only repeat the name asked for.
    // The family must be installed for this to hold.
    QCOMPARE(QFontInfo(itemFont(item)).family(), QStringLiteral("DejaVu Sans"));
    item.family = QStringLiteral("No Such Family 274");
    item.face = Face::Mincho;
    // An unknown family falls back to the item's face, so it must match what the host gives for
    // Mincho.
    QCOMPARE(QFontInfo(itemFont(item)).family(), QFontInfo(host::faceFont(faceName(Face::Mincho))).family());
    TicketPlugin t;
    t.width = 500;
    t.height = 100;
    t.items << item;
    const QStringList warnings = ticketWarnings(t);
    QCOMPARE(warnings.size(), 2);
    QVERIFY(warnings[0].contains(QLatin1String("larger than the control panel's preview")));
    QVERIFY(warnings[1].contains(QLatin1String("items[0].font: \"No Such Family 274\" is not installed")));
}

// A ratio of 0 leaves the widths to the library. At 2.5 a wide bar is not a whole number of narrow
// ones, so a narrow one takes 2 units and a wide one 5; the other rows need 1 unit.
void TstTicketDraw::wideBarsAtTheirRatio_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("units"); // a narrow element's units
    QTest::addColumn<QList<int>>("widths"); // what the bars' widths may be
    QTest::newRow("NW-7 as the library draws it") << int(Symbology::Codabar) << 0.0 << 1 << QList<int>{1, 2};
    QTest::newRow("NW-7 at 3") << int(Symbology::Codabar) << 3.0 << 1 << QList<int>{1, 3};
    QTest::newRow("ITF at 2") << int(Symbology::Itf) << 2.0 << 1 << QList<int>{1, 2};
    QTest::newRow("Code 39 at 2.5") << int(Symbology::Code39) << 2.5 << 2 << QList<int>{2, 5};
}

void TstTicketDraw::wideBarsAtTheirRatio()
{
    QFETCH(int, symbology);
    QFETCH(double, ratio);
    QFETCH(int, units);
    QFETCH(QList<int>, widths);
    const Symbology s = Symbology(symbology);
    const QString data = s == Symbology::Codabar ? QStringLiteral("A0123456789B")
        : s == Symbology::Itf                    ? QStringLiteral("0123456789")
                                                 : QStringLiteral("AB0123456789");
    QString why;
    const auto shape = encodeBarcode(s, data, &why, ratio);
    QVERIFY2(shape, qPrintable(why));
    QCOMPARE(shape->unitsPerModule, units);
    // The quiet zone is ten narrow elements, counted in units: 20 for Code 39 at 2.5.
    QCOMPARE(shape->quiet(), 10 * units);
    // Every bar and every space between two bars is narrow or wide.
    QSet<int> seen;
    // Below 0 means that no bar has been seen, so a margin before the first is not taken for a
    // space.
    double end = -1;
    // Relies on the bars coming from left to right: a space is the next bar's x less the last
    // bar's right edge.
    for (const QRectF &bar : shape->bars) {
        seen << qRound(bar.width());
        if (end >= 0)
            seen << qRound(bar.x() - end);
        end = bar.right();
    }
    // Equal sets mean that both widths turn up and no third one does.
    QCOMPARE(seen, QSet<int>(widths.begin(), widths.end()));
    // Rebuilt, the code ends with its last bar (the library may count a space after it).
    if (ratio > 0)
        QCOMPARE(qRound(end), shape->modulesWide);
}

void TstTicketDraw::pdfPageScans()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString path = writePlugin(dir, R"({"version": 1, "width": 240, "height": 120, "sizeMm": [60, 30],
        "prints": {"route": true},
        "barcode": {"scheme": "serial", "maxRoute": 999, "stops": [1, 99]},
        "items": [{"type": "text", "text": "系統 {route}", "box": [0, 0, 240, 30], "size": 20},
                  {"type": "barcode", "symbology": "itf", "data": "{route:3}{ticket:4}", "check": true,
                   "moduleMm": 0.3, "box": [0, 40, 240, 80]}]})");
    Qv4Host host;
    const auto r = host.renderer(path);
    QVERIFY2(r, qPrintable(host.check(path).toString()));
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    QString why;
    QVERIFY2(r->writePdf(pdf, Stop, &why), qPrintable(why));
    // The page is the ticket on paper, 60 × 30 mm; at 300 dpi 709 × 354.
    const QSizeF mm = pageSizeMm(pdf);
    QCOMPARE(qRound(mm.width() * 10), 600);
    QCOMPARE(qRound(mm.height() * 10), 300);
    const QImage page = rasterise(pdf);
    QVERIFY(!page.isNull());
    // 60 / 25.4 * 300 is 708.7 and 30 mm gives 354.3; one pixel is left for rounding.
    QVERIFY(qAbs(page.width() - 709) <= 1 && qAbs(page.height() - 354) <= 1);
    // 0120007 has the weighted sum 21 + 6 + 1 = 28, so its check digit is 2.
    QCOMPARE(support::readBarcodes(page), QStringList{QStringLiteral("I2/5:01200072")});
}

void TstTicketDraw::printsTheTicketShown()
{
    // 印刷... prints the ticket the preview drew last: here into a PDF
    // printer, as the print dialog's "print to file" would.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QTemporaryDir dir;
    Qv4Host host;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    QVERIFY(!printLastTicket(printer, host)); // nothing drawn yet
    const QString path = QStringLiteral(FAREBOARD_EXAMPLES "/tickets/citybus.4SP");
    QImage dc(224, 112, QImage::Format_RGB32);
    host.Qv4_DrawSeiriken(path, &dc, QStringLiteral("市役所前"), QStringLiteral("12-20-2026"),
                          QStringLiteral("09:05:30"), 12, 7, 3, 0);
    printer.setResolution(PrintDpi);
    printer.setFullPage(true);
    // 58 × 29 mm has the 2 to 1 shape of the 224 × 112 picture. ExactMatch keeps Qt from taking a
    // standard size that lies near.
    printer.setPageSize(QPageSize(QSizeF(58, 29), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QVERIFY(printLastTicket(printer, host));
    const QSizeF mm = pageSizeMm(printer.outputFileName());
    QCOMPARE(qRound(mm.width()), 58);
    QCOMPARE(qRound(mm.height()), 29);
    // The same digits as in the ITF row with its check digit: route 0012, ticket 007, check 4.
    QCOMPARE(support::readBarcodes(rasterise(printer.outputFileName())), QStringList{QStringLiteral("I2/5:00120074")});
}

// Makes the application object first, as fonts and painting need one. The moc file is included
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstTicketDraw)
#include "tst_ticketdraw.moc"
