// Reading ticket plug-ins: every rule of the format refuses its file with a
// reason and a place, and the bundled examples read as they are documented.

#include "plugin/placeholders.h"
#include "plugin/plgformat.h"
#include "plugin/plginfo.h"
#include "plugin/qv4host.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace plugin;

// Tests the ticket format reader through Qv4Host and the placeholder templates through
// parseTemplate and expand. Qt Test calls a function ending in _data to build a table, then runs
// its partner once for each row. The refusal rows are written in turn to one file in a shared
// temporary folder, next to the pictures that initTestCase puts there beforehand. The bundled
// examples are read in place and compared with the expected PlgInfo and property lines. The
// template tests need no files, and the last test counts parses while one file changes under a
// single host.
Q_DECLARE_METATYPE(plugin::PlgInfo)

namespace {

// A ticket 100 × 60 with the given entries after the size.
QByteArray ticket(const char *rest)
{
    // The head ends in a comma, so rest has to start with a key and must not be empty. The closing
    // brace is added here; rows that build a long list chop it off again and close the list
    // themselves.
    return QByteArray(R"({"version": 1, "width": 100, "height": 60, )") + rest + "}";
}

// Returns void because QVERIFY leaves its function with a bare return on failure.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates, so nothing of an earlier, longer row stays behind in the reused file.
    // The destructor closes the file and flushes it, and the bytes are on disk when the caller
    // goes on to read them.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The default of 4 × 4 keeps a picture far below the pixel limits, so a row using it can only fail
// for another reason.
void writePng(const QString &path, QSize size = QSize(4, 4))
{
    // A new QImage holds uninitialised pixels, hence the fill before saving.
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(path, "PNG"));
}

} // namespace

// Qt Test finds the test functions as private slots and pairs each with its _data slot by name, so
// renaming one of a pair means renaming both. The temporary folder belongs to the test object and
// is removed with it.
class TstPlgFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void examples_data();
    void examples();
    void templates_data();
    void templates();
    void numbersBeyondTheirWidth();
    void readAgainOnlyWhenChanged();

private:
    // The plug-in's folder with its pictures, and a folder beside it.
    QTemporaryDir m_dir;
};

// Runs once before the other slots. Each picture here is the subject of one or more rows in
// refused_data, which name it relative to the folder "plugin".
void TstPlgFormat::initTestCase()
{
    QDir(m_dir.path()).mkdir(QStringLiteral("plugin"));
    QDir(m_dir.path()).mkdir(QStringLiteral("outside"));
    const QString folder = m_dir.filePath(QStringLiteral("plugin"));
    writePng(folder + QStringLiteral("/logo.png"));
    // One pixel over the limit of 1000 in width and only 2 high, so the side length is at fault
    // and not the number of pixels.
    writePng(folder + QStringLiteral("/huge.png"), QSize(1001, 2));
    // Exactly at the limit for one picture, 1,000,000 pixels. Two of them reach the common limit
    // of 2,000,000 and the third passes it.
    writePng(folder + QStringLiteral("/big.png"), QSize(1000, 1000));
    // The name ends in .png but the content does not match, so only a look inside can refuse it.
    writeFile(folder + QStringLiteral("/fake.png"), "not a picture");
    // A proper PNG outside the plug-in's folder: rows that reach for it are refused for where it
    // lies, not because it is missing or unreadable.
    writePng(m_dir.filePath(QStringLiteral("outside/logo.png")));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside/logo.png")), folder + QStringLiteral("/link.png")));
    // Opening a FIFO for reading normally waits until someone writes to it, and nobody does here.
    // The reader has to learn the kind of file before it opens it, or the test would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    // /dev/zero never ends, so reading this link to its end would not return. The link's target
    // has to be examined, not its name.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.png")));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder.png")));
}

// Each row breaks one rule and keeps the others, so that the reason found is the one meant. The
// place is a path such as "items[0].box", or line and column where the JSON itself is at fault, or
// empty where neither applies.
void TstPlgFormat::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // part of the reason
    QTest::addColumn<QString>("place"); // "where", or "line:column"

    QTest::newRow("not JSON") << QByteArray("{\"version\": 1,\n \"width\": }") << "missing after a comma"
                              << "2:11";
    QTest::newRow("not an object") << QByteArray("[1]") << "one object"
                                   << "";
    // The bytes FF and FE occur nowhere in UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("{\"comment\": \"\xff\xfe\"}") << "not UTF-8"
                               << "";
    // The file is one byte over the limit and holds only blanks, yet the size is the reason
    // expected, not emptiness.
    QTest::newRow("too large") << QByteArray(MaxFileBytes + 1, ' ') << "larger than 256 KiB"
                               << "";
    // The object is level 1 and the six brackets are levels 2 to 7. The first bracket stands at
    // column 7, so the sixth, which is one level too many, stands at column 12.
    QTest::newRow("nested too deep") << QByteArray("{\"a\": [[[[[[1]]]]]]}") << "nested deeper than 6"
                                     << "1:12";
    QTest::newRow("empty file") << QByteArray() << "the file is empty"
                                << "";
    QTest::newRow("file of blanks") << QByteArray(" \n\t\n") << "the file is empty"
                                    << "";
    QTest::newRow("key written twice with an escape")
        << QByteArray("{\"version\": 1, \"width\": 100,\n \"wid\\u0074h\": 120, \"height\": 60, \"items\": []}")
        << "the key \"width\" is written twice"
        << "2:2";
    QTest::newRow("key written twice") << QByteArray(
        "{\"version\": 1, \"items\": [{\"type\": \"box\",\n \"type\": \"line\"}]}")
                                       << "the key \"type\" is written twice"
                                       << "2:2";
    // "type" and "box" come back in the second object, which is allowed. The refusal has to come
    // from the number given as fill, which shows that keys are compared within one object only.
    QTest::newRow("same key in two objects")
        << ticket(R"("items": [{"type": "box", "box": [0,0,1,1]}, {"type": "box", "box": [0,0,1,1], "fill": 3}])")
        << "must be a text, not a number"
        << "items[1].fill";
    // The text holds more brackets than the nesting limit. Getting as far as the misspelt "itemz"
    // shows that they were not counted.
    QTest::newRow("brackets inside texts do not nest")
        << ticket(R"("comment": "[[[[[[[[", "itemz": [])") << "unknown key \"itemz\""
        << "";
    QTest::newRow("unknown key") << ticket(R"("items": [], "colour": "#000000")") << "unknown key \"colour\""
                                 << "";
    QTest::newRow("unknown item key") << ticket(R"("items": [{"type": "line", "from": [0,0], "to": [1,1], "dash": 1}])")
                                      << "unknown key \"dash\""
                                      << "items[0]";
    // Written out in full, as ticket() would supply the width that has to be missing.
    QTest::newRow("missing size") << QByteArray(R"({"version": 1, "height": 60, "items": []})") << "missing"
                                  << "width";
    QTest::newRow("wrong version") << QByteArray(R"({"version": 2, "width": 100, "height": 60, "items": []})")
                                   << "must be 1"
                                   << "version";
    QTest::newRow("width as text") << QByteArray(R"({"version": 1, "width": "100", "height": 60, "items": []})")
                                   << "must be a number, not a text"
                                   << "width";
    QTest::newRow("width too large") << QByteArray(R"({"version": 1, "width": 5000, "height": 60, "items": []})")
                                     << "between 16 and 1000"
                                     << "width";
    // 100.5 lies within 16 to 1000, so only the demand for a whole number can refuse it.
    QTest::newRow("width not whole") << QByteArray(R"({"version": 1, "width": 100.5, "height": 60, "items": []})")
                                     << "whole number"
                                     << "width";
    QTest::newRow("missing items") << ticket(R"("comment": "")") << "missing"
                                   << "items";
    QByteArray many = ticket(R"("items": [)");
    // Takes off the brace added by ticket(), so that entries can be appended to the open list.
    many.chop(1);
    // Running up to and including MaxItems gives one entry more than is allowed.
    for (int i = 0; i <= MaxItems; ++i)
        many += QByteArray(i ? "," : "") + R"({"type": "line", "from": [0,0], "to": [1,1]})";
    many += "]}";
    QTest::newRow("too many items") << many << "must hold 0 to 200 entries"
                                    << "items";
    QTest::newRow("unknown item type") << ticket(R"("items": [{"type": "circle"}])") << "must be one of"
                                       << "items[0].type";
    QTest::newRow("item not an object") << ticket(R"("items": [3])") << "must be an object"
                                        << "items[0]";
    // The box starts at 50 and is 60 wide, so it ends at 110 on a ticket 100 wide.
    QTest::newRow("box beyond the ticket")
        << ticket(R"("items": [{"type": "box", "box": [50, 10, 60, 10]}])") << "beyond the ticket"
        << "items[0].box";
    QTest::newRow("box of three numbers")
        << ticket(R"("items": [{"type": "box", "box": [0, 0, 10]}])") << "must hold 4 entries"
        << "items[0].box";
    QTest::newRow("empty box") << ticket(R"("items": [{"type": "box", "box": [0, 0, 0, 10]}])") << "above 0"
                               << "items[0].box";
    QTest::newRow("line too thick") << ticket(R"("items": [{"type": "line", "from": [0,0], "to": [1,1], "width": 50}])")
                                    << "between 0.1 and 20"
                                    << "items[0].width";
    QTest::newRow("text size too small") << ticket(
        R"("items": [{"type": "text", "text": "a", "box": [0,0,10,10], "size": 2}])")
                                         << "between 4 and 200"
                                         << "items[0].size";
    // One character over the limit. The pointer from constData() lives until the end of the full
    // expression, and by then ticket() has copied the bytes.
    QTest::newRow("text too long") << ticket(
        QByteArray(R"("items": [{"type": "text", "box": [0,0,10,10], "text": ")" + QByteArray(201, 'a') + "\"}]")
            .constData()) << "longer than 200"
                                   << "items[0].text";
    QTest::newRow("bad alignment") << ticket(
        R"("items": [{"type": "text", "text": "a", "box": [0,0,10,10], "align": "justify"}])")
                                   << "must be one of \"left\", \"center\", \"right\""
                                   << "items[0].align";
    QTest::newRow("bad colour") << ticket(
        R"("items": [{"type": "text", "text": "a", "box": [0,0,10,10], "color": "red"}])")
                                << "#rrggbb"
                                << "items[0].color";
    QTest::newRow("unknown placeholder") << ticket(
        R"("items": [{"type": "text", "text": "{fare}", "box": [0,0,10,10]}])")
                                         << "unknown placeholder"
                                         << "items[0].text";
    // "prints.stop" is granted, so the missing capability cannot be the reason. A stop name is
    // text, and a width is for padding numbers.
    QTest::newRow("width on a text placeholder")
        << ticket(R"("prints": {"stop": true}, "items": [{"type": "text", "text": "{stop:3}", "box": [0,0,10,10]}])")
        << "takes no width"
        << "items[0].text";
    QTest::newRow("placeholder without its capability")
        << ticket(R"("items": [{"type": "text", "text": "{time}", "box": [0,0,10,10]}])") << "needs \"prints.time\""
        << "items[0].text";
    QTest::newRow("company without companies")
        << ticket(R"("items": [{"type": "text", "text": "{company}", "box": [0,0,10,10]}])") << "needs \"companies\""
        << "items[0].text";
    // The letters a to q are 17 names, one more than allowed.
    QTest::newRow("too many companies") << ticket(
        R"("companies": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p","q"], "items": [])")
                                        << "must hold 1 to 16 entries"
                                        << "companies";
    QTest::newRow("empty company name") << ticket(R"("companies": [""], "items": [])") << "1 to 64 characters"
                                        << "companies[0]";
    // Ends in a comma so that "items" can follow. Rows about bar codes need this entry, as a bar
    // code without it is refused before its own details count.
    const char *scheme = R"("barcode": {"scheme": "serial", "maxRoute": 99, "stops": [1, 50]}, )";
    // Wraps one item, or several joined by commas, in a ticket that has the barcode entry. An
    // empty string gives an empty list.
    auto withCode = [scheme](const char *item) {
        return ticket((QByteArray(scheme) + R"("items": [)" + item + "]").constData());
    };
    QTest::newRow("bar code without the barcode entry")
        << ticket(R"("items": [{"type": "barcode", "symbology": "qr", "data": "1", "box": [0,0,60,60]}])")
        << "needs the \"barcode\" entry"
        << "items[0]";
    // The opposite of the row before: the entry is there, but no item makes use of it.
    QTest::newRow("barcode entry without a bar code") << withCode("") << "draws none"
                                                      << "barcode";
    QTest::newRow("stops the wrong way round")
        << ticket(R"("barcode": {"scheme": "serial", "maxRoute": 99, "stops": [9, 1]}, "items": [])")
        << "the lowest first"
        << "barcode.stops";
    QTest::newRow("unknown symbology") << withCode(
        R"({"type": "barcode", "symbology": "aztec", "data": "1", "box": [0,0,100,60]})")
                                       << "must be one of \"codabar\""
                                       << "items[0].symbology";
    // NW-7 is another name for Codabar, whose data has to be framed by start and stop letters.
    // Here there are digits only.
    QTest::newRow("NW-7 without start and stop")
        << withCode(R"({"type": "barcode", "symbology": "codabar", "data": "{ticket:3}", "box": [0,0,100,60]})")
        << "NW-7 takes a start and a stop letter"
        << "items[0].data";
    QTest::newRow("ITF with a letter") << withCode(
        R"({"type": "barcode", "symbology": "itf", "data": "12A4", "box": [0,0,100,60]})")
                                       << "ITF takes digits only"
                                       << "items[0].data";
    QTest::newRow("Code 39 with an underscore")
        << withCode(R"({"type": "barcode", "symbology": "code39", "data": "AB_1", "box": [0,0,100,60]})")
        << "Code 39 takes capitals"
        << "items[0].data";
    // The stop may be printed here, so the refusal is about the bar code: a name varies in length
    // and characters, while a one-row code has to fit its box for every ticket.
    QTest::newRow("a stop name in a one-row code") << ticket(
        (QByteArray(scheme)
         + R"("prints": {"stop": true}, "items": [{"type": "barcode", "symbology": "code39", "data": "{stop}", "box": [0,0,100,60]}])")
            .constData()) << "only numbers of fixed width"
                                                   << "items[0].data";
    QTest::newRow("number without width in a one-row code")
        << withCode(R"({"type": "barcode", "symbology": "itf", "data": "{ticket}", "box": [0,0,100,60]})")
        << "only numbers of fixed width"
        << "items[0].data";
    // Five digits with the start and stop characters are 7 characters of 13 modules, less the last
    // gap: 90. Quiet zones of 10 on each side make 110, more than the 100 of the box.
    QTest::newRow("box too narrow for the code")
        << withCode(R"({"type": "barcode", "symbology": "code39", "data": "{ticket:5}", "box": [0,0,100,60]})")
        << "too small for the bar code"
        << "items[0].box";
    // The smallest QR code has 21 modules a side, and a margin of 4 all round makes 29.
    QTest::newRow("QR box too small") << withCode(
        R"({"type": "barcode", "symbology": "qr", "data": "{ticket:5}", "box": [0,0,20,20]})")
                                      << "at least 29 × 29"
                                      << "items[0].box";
    // A box of 30 would do for the company "X" in the smallest QR code. The other name is 64 kana
    // of 3 bytes each, 192 bytes, and needs a larger one, so the longest name has to decide,
    // wherever it stands in the list.
    QTest::newRow("QR too small for the longest company") << ticket(
        (QByteArray(scheme) + R"("companies": [")" + QString(64, QChar(0x3042)).toUtf8()
         + R"(", "X"], "items": [{"type": "barcode", "symbology": "qr", "data": "{company}", "box": [0,0,30,30]}])")
            .constData()) << "too small for the bar code"
                                                          << "items[0].box";
    // A box of 29 holds the smallest QR code and no other. The check has to reckon with the
    // longest route number in all ten places, not with a short one that happens to fit.
    QTest::newRow("QR too small for the longest route")
        << ticket((QByteArray(scheme) + R"("prints": {"route": true}, "items": [{"type": "barcode", "symbology": "qr",
                        "data": "{route}{route}{route}{route}{route}{route}{route}{route}{route}{route}", "box": [0,0,29,29]}])")
                      .constData())
        << "too small for the bar code"
        << "items[0].box";
    // ITF interleaves its digits in pairs, so their number has to be even.
    QTest::newRow("ITF of an odd number of digits")
        << withCode(R"({"type": "barcode", "symbology": "itf", "data": "{ticket:3}", "box": [0,0,100,60]})")
        << "3 digits is odd"
        << "items[0].data";
    // Four digits would be even, but the added check digit makes them five. Parity is judged on
    // what is drawn, not on what is written in data.
    QTest::newRow("ITF made odd by its check digit") << withCode(
        R"({"type": "barcode", "symbology": "itf", "data": "{ticket:4}", "check": true, "box": [0,0,100,60]})")
                                                     << "5 digits is odd"
                                                     << "items[0].data";
    QTest::newRow("Code 39 in small letters")
        << withCode(R"({"type": "barcode", "symbology": "code39", "data": "abc", "box": [0,0,100,60]})")
        << "no small letters (\"a\")"
        << "items[0].data";
    QTest::newRow("NW-7 with small start and stop letters")
        << withCode(R"({"type": "barcode", "symbology": "codabar", "data": "a{ticket:3}b", "box": [0,0,100,60]})")
        << "no small letters"
        << "items[0].data";
    // The thirteenth digit of a JAN code is its check digit, so data holds just the twelve before
    // it.
    QTest::newRow("JAN of 13 digits") << withCode(
        R"({"type": "barcode", "symbology": "ean13", "data": "4901234567894", "box": [0,0,100,60]})")
                                      << "takes 12 digits"
                                      << "items[0].data";
    QTest::newRow("check digit where none is added")
        << withCode(R"({"type": "barcode", "symbology": "code39", "data": "A1", "check": true, "box": [0,0,100,60]})")
        << "has no check digit to add"
        << "items[0].check";
    QTest::newRow("ratio of a code of one width")
        << withCode(R"({"type": "barcode", "symbology": "qr", "data": "1", "ratio": 3, "box": [0,0,60,60]})")
        << "has bars of one width"
        << "items[0].ratio";
    // Lies within 2 to 3 and so passes the range that refuses the next row, but is not one of the
    // three permitted steps.
    QTest::newRow("ratio between the halves")
        << withCode(R"({"type": "barcode", "symbology": "itf", "data": "12", "ratio": 2.7, "box": [0,0,100,60]})")
        << "must be 2, 2.5 or 3"
        << "items[0].ratio";
    QTest::newRow("ratio beyond 3") << withCode(
        R"({"type": "barcode", "symbology": "itf", "data": "12", "ratio": 4, "box": [0,0,100,60]})")
                                    << "between 2 and 3"
                                    << "items[0].ratio";
    // A1 with start and stop is 4 characters of 13 modules less the last gap, 51, and quiet zones
    // of 10 on each side make 71. At 1 mm a module that is 71 mm. The box of 100 pixels is 26.5 mm
    // wide, which is 100 × 25.4 / 96.
    QTest::newRow("module too wide for the box on paper")
        << withCode(R"({"type": "barcode", "symbology": "code39", "data": "A1", "moduleMm": 1, "box": [0,0,100,60]})")
        << "needs 71.0 mm at modules of 1 mm; its box is 26.5 mm wide"
        << "items[0].moduleMm";
    // The ticket is 100 × 60, so square paper would distort it; 50 × 30 would keep its shape.
    QTest::newRow("paper of other proportions")
        << ticket(R"("sizeMm": [50, 50], "items": [])") << "must keep the ticket's proportions"
        << "sizeMm";
    QTest::newRow("era without the date")
        << ticket(R"("items": [{"type": "text", "text": "{era}{eyy}年", "box": [0,0,10,10]}])")
        << "needs \"prints.date\""
        << "items[0].text";
    // The date is granted and still does not cover the minutes, which belong to the time.
    QTest::newRow("minutes without the time")
        << ticket(R"("prints": {"date": true}, "items": [{"type": "text", "text": "{mi:2}", "box": [0,0,10,10]}])")
        << "needs \"prints.time\""
        << "items[0].text";
    QTest::newRow("unknown fit") << ticket(
        R"("items": [{"type": "text", "text": "a", "box": [0,0,10,10], "fit": "squeeze"}])")
                                 << "must be one of \"clip\", \"shrink\", \"wrap\""
                                 << "items[0].fit";
    // Five codes that would each be accepted alone. The place is the fifth item, the first one
    // over the limit of 4.
    QTest::newRow("too many bar codes") << withCode(
        R"({"type": "barcode", "symbology": "qr", "data": "1", "box": [0,0,40,40]},
                       {"type": "barcode", "symbology": "qr", "data": "1", "box": [0,0,40,40]},
                       {"type": "barcode", "symbology": "qr", "data": "1", "box": [0,0,40,40]},
                       {"type": "barcode", "symbology": "qr", "data": "1", "box": [0,0,40,40]},
                       {"type": "barcode", "symbology": "qr", "data": "1", "box": [0,0,40,40]})")
                                        << "more than 4 bar codes"
                                        << "items[4]";

    // Puts the file name into an otherwise valid picture item, so the name or what it leads to is
    // the only possible fault.
    auto picture = [](const char *file) {
        return ticket(
            (QByteArray(R"("items": [{"type": "picture", "box": [0,0,10,10], "file": ")") + file + "\"}]").constData());
    };
    QTest::newRow("picture leaving the folder") << picture("../outside/logo.png") << "outside the plug-in's folder"
                                                << "items[0].file";
    // The name itself stays inside the folder. Only the resolved path of the link shows that the
    // picture is elsewhere.
    QTest::newRow("picture through a link leaving the folder") << picture("link.png") << "outside the plug-in's folder"
                                                               << "items[0].file";
    QTest::newRow("picture by absolute path") << picture("/tmp/logo.png") << "relative to the plug-in's folder"
                                              << "items[0].file";
    // There is no logo.bmp in the folder, yet the ending is the reason expected, so the name is
    // judged before the file is looked for.
    QTest::newRow("picture not a PNG file name") << picture("logo.bmp") << "must name a PNG file"
                                                 << "items[0].file";
    QTest::newRow("picture not a PNG inside") << picture("fake.png") << "is not a PNG picture"
                                              << "items[0].file";
    QTest::newRow("picture missing") << picture("none.png") << "no such picture"
                                     << "items[0].file";
    QTest::newRow("picture that is a FIFO") << picture("fifo.png") << "\"fifo.png\" is a FIFO, not a picture file"
                                            << "items[0].file";
    QTest::newRow("picture that is a link to /dev/zero")
        << picture("zero.png") << "\"zero.png\" is a device, not a picture file"
        << "items[0].file";
    QTest::newRow("picture that is a folder") << picture("folder.png") << "\"folder.png\" is a folder"
                                              << "items[0].file";
    QTest::newRow("picture too large") << picture("huge.png") << "larger than 1000 × 1000"
                                       << "items[0].file";
    // The same file counts each time it is used: 3 × 1,000,000 pixels. The first two just reach
    // the limit, and the third item is the one refused.
    QTest::newRow("pictures together too large")
        << ticket(R"("items": [{"type": "picture", "box": [0,0,10,10], "file": "big.png"},
                               {"type": "picture", "box": [0,0,10,10], "file": "big.png"},
                               {"type": "picture", "box": [0,0,10,10], "file": "big.png"}])")
        << "together are larger than 2000000 pixels"
        << "items[2].file";
    QByteArray pictures = ticket(R"("items": [)");
    pictures.chop(1);
    // One picture more than allowed. Nine times 4 × 4 is 144 pixels, so the limit on pixels stays
    // out of it.
    for (int i = 0; i <= MaxPictures; ++i)
        pictures += QByteArray(i ? "," : "") + R"({"type": "picture", "box": [0,0,10,10], "file": "logo.png"})";
    pictures += "]}";
    QTest::newRow("too many pictures") << pictures << "more than 8 pictures"
                                       << "items[8]";
}

// Reads each row's bytes through the host twice: once for the bare result code, and once through
// check() for the reason and place behind it.
void TstPlgFormat::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(QString, place);

    // The file has to lie in the folder "plugin", because the picture rows name their files
    // relative to it.
    const QString path = m_dir.filePath(QStringLiteral("plugin/t.4SP"));
    writeFile(path, bytes);

    // A new host for each row. The path is the same throughout, so nothing remembered from the row
    // before may answer for this one.
    Qv4Host host;
    PlgInfo info{};
    // A mark that no row would set, to show that info was left alone.
    info.width = 77;
    QCOMPARE(host.Qv4_GetPlgInfo(path, info), 0);
    QCOMPARE(info.width, 77); // a refused file fills nothing
    const PluginError e = host.check(path);
    // The rows give only a part of the reason, so this searches instead of comparing. The
    // two-argument arg() fills both places in one pass, so a percent sign in the reason is not
    // taken for a placeholder.
    if (!e.reason.contains(reason))
        QFAIL(qPrintable(QStringLiteral("reason \"%1\" lacks \"%2\"").arg(e.reason, reason)));
    // Lines count from 1, so a line of 0 means the error has no position in the text and is
    // described by its path, if it has one.
    const QString at = e.line > 0 ? QStringLiteral("%1:%2").arg(e.line).arg(e.column) : e.where;
    QCOMPARE(at, place);
    QVERIFY(!e.toString().isEmpty());
}

void TstPlgFormat::examples_data()
{
    QTest::addColumn<QString>("file");
    // A column of this type travels in a QVariant, which is why PlgInfo is declared as a metatype
    // at the top.
    QTest::addColumn<PlgInfo>("info");
    QTest::addColumn<QStringList>("lines");

    // Only the fields that plain.4SP should fill are set. Without a bar code the property list has
    // six lines.
    PlgInfo plain{};
    plain.width = 200;
    plain.height = 90;
    plain.date = 1;
    plain.route = 1;
    QTest::newRow("plain") << QStringLiteral("plain.4SP") << plain
                           << QStringList{
                                  QStringLiteral("日付の印字 ---> 可能"),     QStringLiteral("時刻の印字 ---> 不可"),
                                  QStringLiteral("系統番号の印字 ---> 可能"), QStringLiteral("停名の印字 ---> 不可"),
                                  QStringLiteral("バーコード印字 ---> 不可"), QStringLiteral("社名切り替え:---> 不可")};
    PlgInfo full{};
    full.width = 228;
    full.height = 112;
    // With barcode set, four more lines are expected after the bar code's own: count, scheme,
    // route range and stop range. That makes ten.
    full.date = full.time = full.route = full.stop = full.barcode = 1;
    full.barcodeCount = 1;
    full.maxRoute = 999;
    // Scheme 2 is the one whose line reads 系統番号＋往復フラグ.
    full.barcodeScheme = 2;
    full.firstStop = 1;
    full.lastStop = 999;
    // Three companies give a choice, so the last line reads 可能; in the plain example, where the
    // field is left alone, it reads 不可.
    full.companies = 3;
    QTest::newRow("full") << QStringLiteral("full.4SP") << full
                          << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                                         QStringLiteral("時刻の印字 ---> 可能"),
                                         QStringLiteral("系統番号の印字 ---> 可能"),
                                         QStringLiteral("停名の印字 ---> 可能"),
                                         QStringLiteral("バーコード印字 ---> 可能"),
                                         QStringLiteral("バーコード本数 ---> 1"),
                                         QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
                                         QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                                         QStringLiteral("停留所認識範囲 ---> 1 ～ 999"),
                                         QStringLiteral("社名切り替え:---> 可能")};
}

// On a refusal the message comes from check(), so a broken example names its own fault.
void TstPlgFormat::examples()
{
    QFETCH(QString, file);
    QFETCH(PlgInfo, info);
    QFETCH(QStringList, lines);
    Qv4Host host;
    PlgInfo got{};
    // FAREBOARD_EXAMPLES has to be a string literal set by the build, because it is joined to
    // "/tickets/" at compile time.
    const QString path = QStringLiteral(FAREBOARD_EXAMPLES "/tickets/") + file;
    QVERIFY2(host.Qv4_GetPlgInfo(path, got) != 0, qPrintable(host.check(path).toString()));
    QVERIFY(got == info);
    QCOMPARE(propertyLines(got), lines);
}

// The date column is written either as month-day-year with dashes or as year/month/day with
// slashes, and both have to give the same parts. The other values are fixed in templates().
void TstPlgFormat::templates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every field") << "{stop}|{date}|{time}|{route}|{ticket}|{row}|{company}|{companyno}|{ymd}"
                                 << "03-05-2009"
                                 << "市役所前|03-05-2009|09:05:30|12|7|3|やまなみ|2|20090305";
    // Widths pad with zeros on the left: route 12 at width 5 gives 00012, and row 3 at width 2
    // gives 03.
    QTest::newRow("widths pad") << "{route:5}-{ticket:1}-{row:2}"
                                << "03-05-2009"
                                << "00012-7-03";
    // A doubled brace stands for one literal brace. In the second group the outer pairs become
    // literal and the inner one is still a placeholder, giving {7}.
    QTest::newRow("braces") << "{{ticket}} {{{ticket}}}"
                            << "03-05-2009"
                            << "{ticket} {7}";
    const QString parts = QStringLiteral("{yyyy}/{mm:2}/{dd:2} {mm}/{dd} {hh:2}:{mi:2}:{ss} {era}{eyy}年 {youbi}");
    // 平成 began in 1989, so 2009 is its year 2009 − 1988 = 21. Without a width, month and day lose
    // their leading zero: 3/5 beside 03/05.
    QTest::newRow("date parts in 平成") << parts << "03-05-2009"
                                        << "2009/03/05 3/5 09:05:30 平成21年 木";
    QTest::newRow("令和 from the system date") << parts << "12-20-2026"
                                               << "2026/12/20 12/20 09:05:30 令和8年 日";
    QTest::newRow("令和 from the fixed date") << parts << "2026/12/20"
                                              << "2026/12/20 12/20 09:05:30 令和8年 日";
    // This row and the next are neighbouring days: the era changes within 2019, on 1 May, so the
    // year alone cannot decide it.
    QTest::newRow("last day of 平成") << "{era}{eyy:2}"
                                      << "2019/04/30"
                                      << "平成31";
    QTest::newRow("first day of 令和") << "{era}{eyy:2}"
                                       << "2019/05/01"
                                       << "令和01";
    QTest::newRow("last day of 昭和") << "{era}{eyy}"
                                      << "1989/01/07"
                                      << "昭和64";
    QTest::newRow("明治") << "{era}{eyy}{youbi}"
                          << "01-01-1900"
                          << "明治33月";
    // An unreadable date is no error. The era name and the weekday leave no text, and the number
    // fields give zeros.
    QTest::newRow("not a date") << "[{era}{eyy}{youbi}{yyyy}{ymd}]"
                                << "someday"
                                << "[0000000000]";
}

void TstPlgFormat::templates()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    QString why;
    const auto t = parseTemplate(text, &why);
    QVERIFY2(t, qPrintable(why));
    // Route 12, ticket 7, row 3 and company 1. The company counts from 0, so it picks やまなみ, while
    // {companyno} counts from 1 and prints 2.
    const TicketArgs args{QStringLiteral("市役所前"), date, QStringLiteral("09:05:30"), 12, 7, 3, 1};
    QCOMPARE(expand(*t, args, {QStringLiteral("みなと"), QStringLiteral("やまなみ")}), expected);
}

void TstPlgFormat::numbersBeyondTheirWidth()
{
    // The ticket shows the route as configured; a bar code of fixed length
    // learns that it would not be.
    QString why;
    // A company of -1 means none is chosen. The route has four digits so that it overflows a width
    // of 3 and just fills one of 4.
    const TicketArgs none{QString(), QStringLiteral("2009/03/05"), QString(), 1012, 0, 0, -1};
    bool tooWide = false;
    // The number is never cut: 1012 comes out whole at width 3, and the flag alone reports that it
    // did not fit.
    QCOMPARE(expand(*parseTemplate(QStringLiteral("{route:3}"), &why), none, {}, &tooWide), QStringLiteral("1012"));
    QVERIFY(tooWide);
    // Cleared so that the check below judges the second expansion and not what the first one left.
    tooWide = false;
    // With no company chosen the name is empty although the list has an entry, and its number is
    // 0, padded to 00. Then follow 20090305 and 1012, which fits its width exactly.
    QCOMPARE(expand(*parseTemplate(QStringLiteral("[{company}]{companyno:2}{ymd}{route:4}"), &why), none,
                    {QStringLiteral("a")}, &tooWide),
             QStringLiteral("[]00200903051012"));
    QVERIFY(!tooWide);
}

// One host is kept throughout, since it is its memory of the file that is tested. The parse count
// goes from 1 to 2 to 3, once for each content, however often the file is asked for.
void TstPlgFormat::readAgainOnlyWhenChanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    writeFile(path, ticket(R"("items": [])"));
    Qv4Host host;
    PlgInfo info{};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(host.Qv4_GetPlgInfo(path, info), 1);
    QCOMPARE(host.parseCount(), 1);
    QCOMPARE(info.width, 100);

    // Same size, new content: seen by its modification time. (Set a second
    // on, as an editor's save would: the file system's clock may not have
    // moved since the first write.)
    QByteArray wider = ticket(R"("items": [])");
    // 120 has as many digits as 100, so the size cannot give the change away; the next line makes
    // sure of that.
    wider.replace("\"width\": 100", "\"width\": 120");
    QCOMPARE(wider.size(), ticket(R"("items": [])").size());
    // Taken before the second write, so that one second more is certain to differ from the time
    // the host saw first.
    const QDateTime written = QFileInfo(path).lastModified();
    writeFile(path, wider);
    {
        QFile f(path);
        // ReadWrite keeps the content, where WriteOnly would empty the file. Setting the time
        // needs an open file, and the block closes it before the host looks again.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written.addSecs(1), QFileDevice::FileModificationTime));
    }
    QCOMPARE(host.Qv4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.width, 120);
    QCOMPARE(host.parseCount(), 2);

    // Six bytes, so the size differs and the change shows even if the clock has not moved.
    writeFile(path, "broken"); // another size
    QCOMPARE(host.Qv4_GetPlgInfo(path, info), 0);
    // The second call returns 0 again without another parse: refusals are remembered just as
    // successes are.
    QCOMPARE(host.Qv4_GetPlgInfo(path, info), 0);
    QCOMPARE(host.parseCount(), 3);
    // An empty path is answered with 0, like a refused file.
    QCOMPARE(host.Qv4_GetPlgInfo(QString(), info), 0);
}

// Runs on a QCoreApplication, so no display is needed; QImage works without one. The class is
// defined in a source file, so moc's output has to be included after it.
QTEST_GUILESS_MAIN(TstPlgFormat)
#include "tst_plgformat.moc"
