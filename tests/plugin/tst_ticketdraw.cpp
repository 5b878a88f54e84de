// Drawing tickets: each placeholder lands in its own box, and every bar code
// drawn for a stop reads back (with zbar) as that stop's data.

#include "host/fonts.h"
#include "plugin/qv4host.h"
#include "plugin/renderer.h"
#include "support/barcodes.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace plugin;

Q_DECLARE_METATYPE(plugin::TicketArgs)

namespace {

const TicketArgs Stop{
    QStringLiteral("市役所前"), QStringLiteral("03-05-2009"), QStringLiteral("09:05:30"), 12, 7, 3, 1};

QString writePlugin(const QTemporaryDir &dir, const QByteArray &json)
{
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(json);
    return path;
}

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

bool sameIn(const QImage &a, const QImage &b, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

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
};

void TstTicketDraw::placeholdersLandInTheirBoxes_data()
{
    QTest::addColumn<int>("box"); // the row of boxes, 20 pixels each
    QTest::addColumn<TicketArgs>("changed");
    TicketArgs a = Stop;
    a.stop = QStringLiteral("駅前");
    QTest::newRow("stop") << 0 << a;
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
    QVERIFY(sameIn(before, after, QRect(0, box * 20 + 20, 120, 140 - box * 20 - 20)));
    // Ink of the text inside its box: some pixel is dark.
    bool ink = false;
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
    QTest::newRow("NW-7 scaled") << "codabar"
                                 << "A{route:3}{ticket:3}B" << 3 << "Codabar:A012007B";
    QTest::newRow("QR scaled") << "qr"
                               << "{ticket:3}" << 4 << "QR-Code:007";
}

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
    QCOMPARE(host.parseCount(), 1);
    // An invalid plug-in draws nothing.
    QImage dc(50, 50, QImage::Format_RGB32);
    dc.fill(Qt::white);
    const QImage blank = dc;
    host.Qv4_DrawSeiriken(QStringLiteral("/no/such.4SP"), &dc, QString(), QString(), QString(), 0, 0, 0, -1);
    QCOMPARE(dc, blank);
}

QTEST_MAIN(TstTicketDraw)
#include "tst_ticketdraw.moc"
