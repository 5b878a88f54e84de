// Broken and hostile files through the real windows: each gets its message,
// or its silence, and the route on display and the settings stay as they were.

#include "boardsurface/backlight.h"
#include "host/cp932.h"
#include "host/fonts.h"
#include "plugin/seirikenpreview.h"
#include "resourcebound.h"
#include "settingsfile/mdliniioex.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/ownerdoubles.h"
#include "support/routemessages.h"
#include "support/windowsrig.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QtEndian>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using support::control;

namespace {

// The ticket preview area of the panel.
plugin::SeirikenPreview *previewArea(const panel::frmCtl &panel)
{
    return control<plugin::SeirikenPreview>(panel, "picSeirikenPrev");
}

// How the file under test is made.
enum class Make { Bytes, Directory, Fifo, DanglingLink, DevZeroLink, Missing };
// What reads it.
enum class Reader { Fare, Sound, Picture, Tape, Settings };

// The value is narrowed to 16 bits, so the negative counts of the tables can be passed as they
// are: -1 becomes the bytes FF FF.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(qint16(v), b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Builds a mono file of 8000 samples a second, 16 bits each. The RIFF length is worked out from
// the real samples (4 + 8 + 16 + 8 + 1600 = 1636 for 1600 bytes), while the length of the data
// chunk is the caller's, so that a row can make it claim more than is there.
QByteArray wav(const QByteArray &samples, quint32 dataLength)
{
    const QByteArray fmt =
        QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(16000) + QByteArray("\x02\x00\x10\x00", 4);
    return "RIFF" + le32(quint32(4 + 8 + fmt.size() + 8 + samples.size())) + "WAVEfmt " + le32(16) + fmt + "data"
        + le32(dataLength) + samples;
}

// MIDI's variable-length number: seven bits a byte, the highest group first, the top bit set on
// each byte but the last. 192 gives 0x40 for the low group, then 192 >> 7 = 1 is put before it as
// 0x81, so the bytes are 81 40. Zero still gives one byte.
QByteArray vlq(quint32 v)
{
    QByteArray out(1, char(v & 0x7F));
    while (v >>= 7)
        out.prepend(char((v & 0x7F) | 0x80));
    return out;
}

// One note held for `seconds` at one second a quarter note.
QByteArray midiHeld(quint32 seconds)
{
    // The tempo event sets 0x0F4240 = 1,000,000 microseconds a quarter note and the header sets
    // 0x60 = 96 ticks to the quarter, so a second is 96 ticks. Two seconds are 192 ticks between
    // note on and note off.
    const QByteArray track = vlq(0) + QByteArray("\xFF\x51\x03\x0F\x42\x40", 6) + vlq(0) + QByteArray("\x90\x3C\x64", 3)
        + vlq(seconds * 96) + QByteArray("\x80\x3C\x40", 3) + vlq(0) + QByteArray("\xFF\x2F\x00", 3);
    return "MThd" + be32(6) + QByteArray("\x00\x00\x00\x01\x00\x60", 6) + "MTrk" + be32(quint32(track.size())) + track;
}

const QString FullPlugin = QStringLiteral(FAREBOARD_EXAMPLES "/tickets/full.4SP");
const QString MsgNoPlugin = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");

// A plug-in of one picture, drawn from `file` beside it.
QByteArray pictureTicket(const QString &file)
{
    // The picture's box is the whole 100 × 50 ticket, so that any pixel, such as the one at (50,
    // 25) that brokenPlugin() looks at, shows whether the picture was drawn.
    return QStringLiteral(R"({"version": 1, "width": 100, "height": 50, "items": [)"
                          R"({"type": "picture", "file": "%1", "box": [0, 0, 100, 50]}]})")
        .arg(file)
        .toUtf8();
}

// One plain colour, so that stretching 8 × 8 pixels over the ticket's box leaves the middle
// exactly red.
QByteArray png()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Uses the program's own writer, so a file that a test cuts or alters differs from a good one only
// by that damage.
QByteArray encodeSettings(const settings::SettingsImage &m)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    settings::writeSettings(buf, m);
    return out;
}

// Converted to one format first, so that two pictures stored differently still give equal values
// for equal colours.
QSet<QRgb> colorsOf(const QImage &image)
{
    QSet<QRgb> out;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            out.insert(rgb.pixel(x, y));
    // The set says which colours occur and not where, which lets a picture with fewer colours be
    // tested as a subset of another.
    return out;
}

// Root may read and write whatever a file's mode says; for as long as this
// lives, the test's thread gives up that power and meets the modes as a user
// does.
class ModesHonoured
{
public:
    ModesHonoured()
    {
        if (::geteuid() != 0)
            return;
        // Version 3 of the interface splits the capabilities over two 32-bit structures, which is
        // why m_saved has two elements. The process id in the header stays 0, meaning the calling
        // thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct less[2] = {m_saved[0], m_saved[1]};
        // Only the effective set loses the two powers. The permitted set keeps them, and without
        // that the destructor could not take them back. Both have numbers below 32, so they are in
        // the first structure.
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, less) == 0;
    }
    ~ModesHonoured()
    {
        // Restores only what was really given up; after a failed call m_saved may hold nothing
        // worth setting.
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // False only for root whose powers could not be dropped; a test that depends on file modes has
    // to skip itself then.
    bool honoured() const { return ::geteuid() != 0 || m_dropped; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// Makes what lies at `path`; false when the system refuses.
bool makeAt(const QString &path, Make make, const QByteArray &bytes)
{
    switch (make) {
    case Make::Bytes:
        return writeFileBytes(path, bytes);
    case Make::Directory:
        return QDir().mkdir(path);
    case Make::Fifo:
        // Opening a FIFO for reading normally waits until somebody writes, so a reader that does
        // not look at the file's type first would hang the test here.
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case Make::DanglingLink:
        // Points at a name in the same folder that this function does not create.
        return QFile::link(QFileInfo(path).absolutePath() + QStringLiteral("/gone"), path);
    case Make::DevZeroLink:
        // A file without an end: reading until nothing more comes would never finish.
        return QFile::link(QStringLiteral("/dev/zero"), path);
    // Nothing is made, and that counts as success, so callers can check the result for this case
    // as well.
    case Make::Missing:
        break;
    }
    return true;
}

// A PNG of 40 × 20 one-bit pixels whose text chunk claims 1.6 GiB: a
// decoder that believes the length allocates it before it reads a byte.
QByteArray pngClaiming1600MiB()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAACgAAAAUAQAAAADXPUIWAAAABWJLR0QAAQIDBGJ2RGtmZmZmdEVYdENvbW1lbnQAeHh4"
        "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eA==");
}

// Reading a hostile file may cost a little, never a gigabyte or seconds of
// the processor's time.
void checkBound(const ResourceBound &bound)
{
    // Taken before the message below is put together, since that allocates too. A check that fails
    // here returns from this function alone: the row is marked as failed, but the calling test
    // runs on.
    const std::size_t largest = bound.largestAllocation();
    qInfo("%s: largest allocation %zu KiB, peak grew %lld KiB, %lld ms of processor time", QTest::currentDataTag(),
          largest / 1024, bound.peakGrowthKiB(), bound.cpuMs());
    QVERIFY2(largest < std::size_t(256) << 20, "an allocation of 256 MiB or more");
    QVERIFY2(bound.peakGrowthKiB() < 512 * 1024, "the resident set grew by 512 MiB or more");
    QVERIFY2(bound.cpuMs() < 10000, "10 s or more of processor time");
}

} // namespace

// The slots ending in _data list what is put on the disk and which box must follow. The slots they
// feed build the real windows on test doubles, note what is shown, let the program read the input
// under a ResourceBound and compare. Only storedBytesSurvive() has no table, as it follows one
// file through several saves.
class TstBrokenInputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void brokenFile_data();
    void brokenFile();
    void brokenPlugin_data();
    void brokenPlugin();
    void settingsFileCodes_data();
    void settingsFileCodes();
    void storedBytesSurvive();
};

void TstBrokenInputs::brokenFile_data()
{
    // Reader and Make travel through the table as int and are cast back in brokenFile().
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message"); // empty: silence
    QTest::addColumn<bool>("accepted"); // fare: the route is taken; sound: it plays

    const auto fare = int(Reader::Fare), snd = int(Reader::Sound), pic = int(Reader::Picture), tape = int(Reader::Tape),
               ini = int(Reader::Settings);
    const auto bytes = int(Make::Bytes);
    // Good files from the program's own encoder, which the rows below cut or give another count.
    // The count is the first two bytes, so mid(2) is the records without it.
    const QByteArray oneStop = route::encodeFareFile(makeRoute(1));
    const QByteArray threeStops = route::encodeFareFile(makeRoute(3));
    const QString one = QStringLiteral("1");

    // The fare data file: the failures of route setting and the file's own.
    QTest::newRow("fare: missing") << fare << int(Make::Missing) << QByteArray() << one << support::msgNoRoute << false;
    QTest::newRow("fare: 0-byte file") << fare << bytes << QByteArray() << one << support::msgEmptyRoute << false;
    QTest::newRow("fare: one byte") << fare << bytes << QByteArray("\x05", 1) << one << support::msgEmptyRoute << false;
    QTest::newRow("fare: count 0") << fare << bytes << le16(0) << one << support::msgEmptyRoute << false;
    // The records behind the count are good, so the message comes from the count. It is the one
    // for a wrong section and not the one for an empty route, which is kept for a count of 0 or a
    // file too short to hold one.
    QTest::newRow("fare: count -1") << fare << bytes << le16(-1) + threeStops.mid(2) << one << support::msgSection
                                    << false;
    QTest::newRow("fare: count -32768") << fare << bytes << le16(-32768) << one << support::msgSection << false;
    QTest::newRow("fare: one stop") << fare << bytes << oneStop << one << support::msgSection << false;
    // The last stop cannot be the start of a section. Three stops with section 3 fail just as one
    // stop does with section 1.
    QTest::newRow("fare: section on the last stop")
        << fare << bytes << threeStops << QStringLiteral("3") << support::msgSection << false;
    // Again three good records follow. Records that are missing are no error in themselves, as
    // rows further down show, so it is the 302 that is refused.
    QTest::newRow("fare: count past the table")
        << fare << bytes << le16(302) + threeStops.mid(2) << one << support::msgOutOfRange << false;
    QTest::newRow("fare: count 32767") << fare << bytes << le16(32767) << one << support::msgOutOfRange << false;
    QTest::newRow("fare: folder") << fare << int(Make::Directory) << QByteArray() << one << support::msgNotAFile
                                  << false;
    QTest::newRow("fare: FIFO") << fare << int(Make::Fifo) << QByteArray() << one << support::msgNotAFile << false;
    QTest::newRow("fare: dangling link") << fare << int(Make::DanglingLink) << QByteArray() << one
                                         << support::msgNoRoute << false;
    // The longest names a fare data file holds: 65,535 bytes, every
    // character a different kanji; the strip prints them as it shows them.
    QList<route::FareRecord> longNames = makeRoute(3);
    // Each stop passes over 500 more byte pairs than the one before, so the three long names begin
    // differently and a step from stop to stop changes what is shown.
    for (int r = 0; r < 3; ++r) {
        QByteArray name;
        int skip = r * 500;
        // The lead byte runs from 0x89 to 0x9F, jumps to 0xE0, runs to 0xEA and starts again. That
        // is 34 lead bytes with 188 trail bytes each, 6,392 pairs, while a name takes 32,767 of
        // them, so the loop has to wrap round. The size is tested in both loops so that the name
        // stops at exactly 65,534 bytes.
        for (int lead = 0x89; name.size() < 65534; lead = lead == 0x9F ? 0xE0 : lead == 0xEA ? 0x89 : lead + 1)
            for (int trail = 0x40; trail <= 0xFC && name.size() < 65534; ++trail)
                if (trail != 0x7F && skip-- <= 0)
                    name += char(lead), name += char(trail);
        // The single-byte letter makes the length odd: 65,534 + 1 = 65,535, the largest that a
        // 16-bit length can state.
        longNames[r].Chimei = host::fromCp932(name + 'A');
    }
    QTest::newRow("fare: names of 65,535 bytes")
        << fare << bytes << route::encodeFareFile(longNames) << one << QString() << true;
    const QList<std::optional<QByteArray>> noCharacters(3, QByteArray(65535, '\xA0'));
    QTest::newRow("fare: names of 65,535 bytes that give no character")
        << fare << bytes << route::encodeFareFile(longNames, noCharacters, {}) << one << QString() << true;
    // Not errors: what is missing reads as an empty name and zeros.
    QTest::newRow("fare: name length past the end") << fare << bytes
                                                    << threeStops.left(2 + 311)
            + QByteArray("\xFF\xFF"
                         "AB",
                         4) << one << QString() << true;
    // The count and the first record take 2 + 311 = 313 bytes, so a cut at 400 falls within the
    // second record and the third is absent altogether.
    QTest::newRow("fare: ends inside a record") << fare << bytes << threeStops.left(400) << one << QString() << true;
    // Count 2, then a name length of 2 and the two bytes themselves. The zeros after them are read
    // as the stop's numbers, and the second stop comes out as an empty name with zeros.
    QTest::newRow("fare: bytes no code page decodes")
        << fare << bytes << le16(2) + le16(2) + QByteArray("\xFF\xFD", 2) + QByteArray(302, '\0') << one << QString()
        << true;

    // Sounds fail silently and never stop route setting (its sound, "S1").
    const QByteArray tone = wav(QByteArray(1600, '\x10'), 1600);
    // 1600 bytes are 800 samples, a tenth of a second.
    QTest::newRow("sound: good") << snd << bytes << tone << one << QString() << true;
    QTest::newRow("sound: missing") << snd << int(Make::Missing) << QByteArray() << one << QString() << false;
    QTest::newRow("sound: 0-byte file") << snd << bytes << QByteArray() << one << QString() << false;
    QTest::newRow("sound: text named .wav")
        << snd << bytes << QByteArray("not a sound\r\n") << one << QString() << false;
    // A correct file in its form, but without a single sample there is nothing to open, so it
    // counts as a failure.
    QTest::newRow("sound: header only") << snd << bytes << wav({}, 0) << one << QString() << false;
    // The chunk claims 2,147,483,647 bytes and 1600 follow. The sound still plays, so the length
    // must be held against what is really there before memory is set aside for it.
    QTest::newRow("sound: 2 GB data length")
        << snd << bytes << wav(QByteArray(1600, '\x10'), 0x7FFFFFFF) << one << QString() << true;
    QTest::newRow("sound: folder") << snd << int(Make::Directory) << QByteArray() << one << QString() << false;
    QTest::newRow("sound: FIFO") << snd << int(Make::Fifo) << QByteArray() << one << QString() << false;
    QTest::newRow("sound: dangling link")
        << snd << int(Make::DanglingLink) << QByteArray() << one << QString() << false;
    // Six bytes off the end take the end-of-track event with its delta time and both data bytes of
    // the note off, leaving a bare status byte.
    QTest::newRow("sound: MIDI cut short") << snd << bytes << midiHeld(2).chopped(6) << one << QString() << false;
    // The file header is 14 bytes and "MTrk" the next four, so bytes 18 to 21 are the track's
    // length; only they are replaced.
    QTest::newRow("sound: MIDI track past the end")
        << snd << bytes << midiHeld(2).left(18) + be32(0x7FFFFFFF) + midiHeld(2).mid(22) << one << QString() << false;
    // The synthesiser's reader loops without end on this one.
    QTest::newRow("sound: MIDI with no track")
        << snd << bytes
        << QByteArray::fromBase64("TVRoZAAAAAYAAAABAUBNVHZrAAAAMEBNVHZrAAAAMAD/UQMJJ8AAwAsAkExkgXCATEAAkEhkgXCAQJD//"
                                  "////////////////////////////////////////////////////////////////////////////////8AA"
                                  "AAH9ZINggAD/LwA=")
        << one << QString() << false;
    // A good tune with 4,194,304 zero bytes behind it: the size alone has to refuse it.
    QTest::newRow("sound: MIDI larger than 4 MiB")
        << snd << bytes << midiHeld(2) + QByteArray(4 << 20, '\0') << one << QString() << false;
    // The whole file is 43 bytes, yet its note lasts 3600 × 96 = 345,600 ticks. A limit on the
    // file's size cannot catch this; the playing time has to be limited as well.
    QTest::newRow("sound: MIDI of an hour") << snd << bytes << midiHeld(3600) << one << QString() << false;

    // The announcement file of the route: any failure disables the frame,
    // silently, and route setting goes on.
    const QByteArray tapeOk = host::toCp932(QStringLiteral("次は、本町です,1,1\r\n\"終点,です\",0,2\r\n"));
    // Two records. The comma inside the quoted text belongs to the text, and if it split the field
    // the record would have four parts.
    QTest::newRow("announcements: good") << tape << bytes << tapeOk << one << QString() << true;
    QTest::newRow("announcements: missing") << tape << int(Make::Missing) << QByteArray() << one << QString() << false;
    QTest::newRow("announcements: 0-byte file") << tape << bytes << QByteArray() << one << QString() << false;
    QTest::newRow("announcements: folder") << tape << int(Make::Directory) << QByteArray() << one << QString() << false;
    QTest::newRow("announcements: FIFO") << tape << int(Make::Fifo) << QByteArray() << one << QString() << false;
    QTest::newRow("announcements: dangling link")
        << tape << int(Make::DanglingLink) << QByteArray() << one << QString() << false;
    QTest::newRow("announcements: unclosed quote")
        << tape << bytes << QByteArray("\"次は,1,1\r\n") << one << QString() << false;
    // 99999 does not fit a 16-bit number, and the whole file is refused for it instead of the
    // value being cut down.
    QTest::newRow("announcements: flag past 16 bits")
        << tape << bytes << QByteArray("a,99999,1\r\n") << one << QString() << false;
    // The record ends after two of its three fields.
    QTest::newRow("announcements: cut inside a record")
        << tape << bytes << QByteArray("a,1") << one << QString() << false;
    // A record is 7 bytes, and 1,048,576 / 7 + 1 = 149,797 of them make 1,048,579 bytes, three
    // over the limit. Each record is good, so nothing but the size can refuse the file.
    QTest::newRow("announcements: larger than 1 MiB")
        << tape << bytes << QByteArray("a,1,1\r\n").repeated((1 << 20) / 7 + 1) << one << QString() << false;
    // Saved as UTF-8: read, as garbled text, and not refused.
    QTest::newRow("announcements: wrong code page")
        << tape << bytes << QStringLiteral("次は、本町です,1,1\r\n").toUtf8() << one << QString() << true;

    // The settings file, as start-up reads it: only a missing file passes in
    // silence (a first start); anything else that cannot be read, and a
    // broken file, gets its box.
    const QString invalid = QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。");
    const QString pathAccess = QStringLiteral("エラー Code:75\r\n内容:パス名またはファイル名が無効です。");
    QTest::newRow("settings: folder") << ini << int(Make::Directory) << QByteArray() << one << pathAccess << false;
    QTest::newRow("settings: FIFO") << ini << int(Make::Fifo) << QByteArray() << one << pathAccess << false;
    QTest::newRow("settings: link to /dev/zero")
        << ini << int(Make::DevZeroLink) << QByteArray() << one << pathAccess << false;
    // A link to nothing counts as a missing file, hence the silence of a first start.
    QTest::newRow("settings: dangling link")
        << ini << int(Make::DanglingLink) << QByteArray() << one << QString() << false;
    QTest::newRow("settings: 0-byte file") << ini << bytes << QByteArray() << one << invalid << false;
    // The first text claims 65,535 bytes and the file ends there.
    QTest::newRow("settings: string length past the end")
        << ini << bytes << QByteArray("\xFF\xFF", 2) << one << invalid << false;
    // Block 3 (the cells' colours) begins at byte 42 of a file of empty texts.
    QTest::newRow("settings: cut in the cells' colours")
        << ini << bytes << encodeSettings(settings::SettingsImage{}).left(48) << one << invalid << false;
    // Both numbers fit the 32-bit field, one positive and one negative when signed, and the writer
    // stores them as they are. The check for a top byte therefore belongs to the reading side and
    // must catch both signs.
    settings::SettingsImage noColors;
    noColors.digits.back = qint32(0x7F00FF00);
    noColors.stopName.fore = qint32(0x80000012);
    QTest::newRow("settings: colours with a top byte")
        << ini << bytes << encodeSettings(noColors) << one << invalid << false;

    // The user's panel pictures (ON1): a missing path is silent, a broken
    // picture gets the backlight's box.
    QTest::newRow("picture: text") << pic << bytes << QByteArray("BM is not enough\n") << one
                                   << board::backlightErrorText(481) << false;
    QTest::newRow("picture: 0-byte file")
        << pic << bytes << QByteArray() << one << board::backlightErrorText(481) << false;
    // What is not a regular file is treated like a missing path, so from here to the link to
    // /dev/zero no box is expected, unlike for a file whose content is bad.
    QTest::newRow("picture: folder") << pic << int(Make::Directory) << QByteArray() << one << QString() << false;
    QTest::newRow("picture: FIFO") << pic << int(Make::Fifo) << QByteArray() << one << QString() << false;
    QTest::newRow("picture: dangling link")
        << pic << int(Make::DanglingLink) << QByteArray() << one << QString() << false;
    QTest::newRow("picture: link to /dev/zero")
        << pic << int(Make::DevZeroLink) << QByteArray() << one << QString() << false;
    QTest::newRow("picture: PNG chunk claiming 1.6 GiB")
        << pic << bytes << pngClaiming1600MiB() << one << board::backlightErrorText(481) << false;
    // Only the headers of a bitmap, 54 bytes, claiming 60,000 × 60,000 pixels of 32 bits.
    // Believing that would mean 60,000 × 60,000 × 4 = 14.4 GB.
    QTest::newRow("picture: huge size") << pic << bytes
                                        << QByteArray("BM") + le32(62) + le32(0) + le32(62) + le32(40) + le32(60000)
            + le32(60000) + QByteArray("\x01\x00\x20\x00", 4) + QByteArray(24, '\0')
                                        << one << board::backlightErrorText(481) << false;
}

void TstBrokenInputs::brokenFile()
{
    QFETCH(int, reader);
    QFETCH(int, make);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, message);
    QFETCH(bool, accepted);

    // Route 1 is put on display at its second stop, as the state that a failure must leave alone.
    // Route 2 is the one set later, when a sound or an announcement file is under test.
    WindowsRig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(5));
    writeRoute(rig.dir.path(), QStringLiteral("2"), makeRoute(4, 2));
    // Only route 1 gets announcements here, so 2tp.csv exists only when the row makes it.
    QVERIFY(writeFileBytes(rig.path(QStringLiteral("1tp.csv")),
                           host::toCp932(QStringLiteral("次は、停留所2です,1,1\r\n"))));
    rig.setRoute(QStringLiteral("1"));
    rig.forward();
    QVERIFY(rig.boxes.boxes().isEmpty());

    // The file goes by the name its reader looks for. A sound is named after its content, .mid
    // when the bytes begin with "MThd" and .wav otherwise, and a picture is p.bmp even when the
    // bytes are a PNG.
    const QString name = reader == int(Reader::Settings) ? QFileInfo(rig.owner.settingsPath()).fileName()
        : reader == int(Reader::Tape)                    ? QStringLiteral("2tp.csv")
        : reader == int(Reader::Fare)                    ? QStringLiteral("7.hy3")
        : reader == int(Reader::Sound) ? (bytes.startsWith("MThd") ? QStringLiteral("s.mid") : QStringLiteral("s.wav"))
                                       : QStringLiteral("p.bmp");
    const QString path = rig.path(name);
    QVERIFY(makeAt(path, Make(make), bytes));

    // Sounds and pictures are named in the options. That is done before the state is noted below,
    // so the change of the path itself does not count as a difference.
    if (reader == int(Reader::Sound)) {
        rig.optionsOk([&] { control<QLineEdit>(rig.dialog, "txtSelectSound", 0)->setText(path); });
    } else if (reader == int(Reader::Picture)) {
        rig.optionsOk([&] {
            control<QRadioButton>(rig.dialog, "Option3", 1)->setChecked(true);
            control<QRadioButton>(rig.dialog, "Option3", 2)->setChecked(true);
            control<QLineEdit>(rig.dialog, "txtSelectPanel", 1)->setText(path);
        });
    }
    const auto before = rig.shown();
    const QStringList settingsBefore = rig.settings();
    const QImage panelBefore = rig.owner.board.panelPicture();
    const QImage cellBefore = control<controls::K_DegitEm>(rig.owner.board, "Degit", 1)->grab().toImage();

    QElapsedTimer clock;
    clock.start();
    // Made last, just before the read: its constructor sets the marks back, and windows built or
    // routes loaded after it would count against the limits.
    const ResourceBound bound;
    switch (Reader(reader)) {
    case Reader::Fare:
        rig.setRoute(QStringLiteral("7"), section);
        break;
    // Setting route 2 both plays the route sound and reads 2tp.csv, so one action serves the two
    // readers.
    case Reader::Sound:
    case Reader::Tape:
        rig.setRoute(QStringLiteral("2"));
        break;
    case Reader::Picture:
        rig.click(control<QPushButton>(rig.owner.panel, "Option4", 1));
        break;
    case Reader::Settings:
        // Called on the running windows and not on new ones, so that what was shown before can be
        // compared with what is left.
        rig.owner.LoadSettings();
        break;
    }
    qInfo("%s took %lld ms", QTest::currentDataTag(), clock.elapsed());
    checkBound(bound);

    // Exactly one box for a failure with a message. A second one, or one where silence is
    // expected, fails the row.
    QCOMPARE(rig.boxes.boxes().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(rig.boxes.last().text, message);
        if (reader == int(Reader::Fare)) {
            QCOMPARE(rig.boxes.last().title, route::ApplicationTitle);
            QCOMPARE(rig.boxes.last().icon, host::MsgIcon::None);
        }
    }
    // Restoring the settings file is a start-up step: what it restores
    // before a broken field stays restored.
    if (reader != int(Reader::Settings))
        QCOMPARE(rig.settings(), settingsBefore);

    switch (Reader(reader)) {
    case Reader::Fare:
        // The accepted rows start at section 1, which is row 0, and hold two or three stops.
        if (accepted) {
            QCOMPARE(rig.owner.data.CurrentRow, qint16(0));
            QVERIFY(rig.owner.data.RowCount >= 2);
        } else {
            QVERIFY(rig.shown() == before);
            // Stepping goes on within the route loaded before.
            rig.forward();
            // Route 1 stood at row 1, so one step brings it to row 2. Another number would mean
            // that the refused file had moved the position.
            QCOMPARE(rig.owner.data.CurrentRow, qint16(2));
            // The test values are 100 + 10 × the stop's number + the cell: the third stop shows
            // 133 in cell 3, and the first stop of a route shows 113.
            QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 3)->Value(), controls::Value(100 + 30 + 3));
        }
        break;
    case Reader::Sound:
        // Route 2 is set whatever its sound did.
        QCOMPARE(rig.owner.data.RowCount, qint16(4));
        QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 3)->Value(), controls::Value(100 + 10 + 3));
        // A sound played without waiting is decoded on the engine's loader.
        rig.engine.waitForLoads();
        // The sound stays open under this name once it has been decoded. Asked before the loader
        // has finished, the answer would depend on timing.
        QCOMPARE(rig.engine.isOpen(QStringLiteral("274S1")), accepted);
        break;
    case Reader::Picture:
        // The panel picture in use before the press must still be there, whether the failure had a
        // box or was silent.
        QCOMPARE(rig.owner.board.panelPicture(), panelBefore);
        QVERIFY(rig.shown() == before);
        break;
    case Reader::Settings:
        // Only the dangling link comes here. Nothing was read, so neither the settings nor the
        // display may have moved.
        if (message.isEmpty()) {
            QCOMPARE(rig.settings(), settingsBefore);
            QVERIFY(rig.shown() == before);
        }
        // After a refused file the panel is where the user can reach it, and
        // the cells have the colours they had, not the black of a cut file.
        QVERIFY(!(rig.owner.board.frameGeometry() & rig.owner.panel.frameGeometry())
                     .contains(rig.owner.panel.frameGeometry().center()));
        // (The cell goes unlit until a route is set: its colours are the test.)
        QVERIFY(colorsOf(control<controls::K_DegitEm>(rig.owner.board, "Degit", 1)->grab().toImage())
                    .subtract(colorsOf(cellBefore))
                    .isEmpty());
        // The windows go on: a route sets as ever.
        control<QLineEdit>(rig.dialog, "Text2", 0)->setText(rig.dir.path());
        // The stop folder had to be typed in again first, because a load that fails can leave that
        // box without the test's folder, and the route would not be found.
        rig.setRoute(QStringLiteral("2"));
        QCOMPARE(rig.owner.data.RowCount, qint16(4));
        QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 3)->Value(), controls::Value(100 + 10 + 3));
        break;
    case Reader::Tape:
        QCOMPARE(rig.owner.data.RowCount, qint16(4));
        QCOMPARE(control<controls::K_DegitEm>(rig.owner.board, "Degit", 3)->Value(), controls::Value(100 + 10 + 3));
        QCOMPARE(control<QGroupBox>(rig.owner.panel, "grpK_Tape")->isEnabled(), accepted);
        if (accepted) {
            // One announcement a line: two for the good file, one for the file in the wrong code
            // page, which is garbled but keeps its commas and line end.
            QCOMPARE(rig.owner.panel.tape().TapeCount(), bytes.count("\r\n"));
            rig.click(control<QPushButton>(rig.owner.panel, "cmdTapeNext"));
            QCOMPARE(rig.spoken, 1);
        }
        break;
    }
}

void TstBrokenInputs::brokenPlugin_data()
{
    QTest::addColumn<bool>("fromSettings"); // else the options dialog's picker
    QTest::addColumn<int>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("picture"); // written where the plug-in's folder is t/
    QTest::addColumn<QByteArray>("pictureBytes");
    QTest::addColumn<int>("pictureMake");
    QTest::addColumn<bool>("accepted");

    const auto bytes = int(Make::Bytes);
    // Brackets that match, so it is the depth and not a syntax error that has to be refused.
    const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
    QByteArray many = R"({"version": 1, "width": 100, "height": 50, "items": [)";
    // Each item is 47 bytes, about 47 MB together, and each is a valid line; what the reader has
    // to stop at is the amount.
    many += QByteArray(R"({"type": "line", "from": [0, 0], "to": [1, 1]},)").repeated(1000000);
    // Takes off the comma after the last item, which JSON does not allow; with it the file would
    // be refused for its syntax instead.
    many.chop(1);
    many += "]}";
    // Removes the last three brackets, so the item, the list and the outer object all stay open.
    const QByteArray cut = pictureTicket(QStringLiteral("p.png")).chopped(3);
    for (bool settings : {false, true}) {
        const char *how = settings ? "settings file" : "picker";
        // Starts a row with its first column already filled. Each case thus appears twice, as
        // "picker: folder" and "settings file: folder", and the rows below begin at the "make"
        // column.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", how, name) << settings; };
        row("good picture") << bytes << pictureTicket(QStringLiteral("p.png")) << QStringLiteral("t/p.png") << png()
                            << bytes << true;
        row("nested 10000 deep") << bytes << deep << QString() << QByteArray() << bytes << false;
        row("a million items") << bytes << many << QString() << QByteArray() << bytes << false;
        row("0-byte file") << bytes << QByteArray() << QString() << QByteArray() << bytes << false;
        row("folder") << int(Make::Directory) << QByteArray() << QString() << QByteArray() << bytes << false;
        row("picture that is text") << bytes << pictureTicket(QStringLiteral("p.png")) << QStringLiteral("t/p.png")
                                    << QByteArray("not a picture\n") << bytes << false;
        // The picture is good and really lies where "../p.png" leads from t/, so the only reason
        // to refuse it is that it is outside the plug-in's folder.
        row("picture outside its folder")
            << bytes << pictureTicket(QStringLiteral("../p.png")) << QStringLiteral("p.png") << png() << bytes << false;
        // The picture is in place, which leaves the cut text as the only fault.
        row("broken JSON") << bytes << cut << QStringLiteral("t/p.png") << png() << bytes << false;
        row("picture with a chunk claiming 1.6 GiB")
            << bytes << pictureTicket(QStringLiteral("p.png")) << QStringLiteral("t/p.png") << pngClaiming1600MiB()
            << bytes << false;
        // The plug-in's text is good here. One picture that cannot be read is enough to refuse the
        // whole plug-in, and finding that out must not wait on the FIFO.
        row("picture that is a FIFO") << bytes << pictureTicket(QStringLiteral("p.png")) << QStringLiteral("t/p.png")
                                      << QByteArray() << int(Make::Fifo) << false;
        row("picture linking to /dev/zero")
            << bytes << pictureTicket(QStringLiteral("p.png")) << QStringLiteral("t/p.png") << QByteArray()
            << int(Make::DevZeroLink) << false;
    }
}

// A plug-in chosen through the real windows. The picker refuses it with its
// box and leaves the previous plug-in chosen and drawing; the settings file's
// plug-in is checked at the next start, in silence, and leaves the lists as a
// first start has them. The route on display stays either way.
void TstBrokenInputs::brokenPlugin()
{
    QFETCH(bool, fromSettings);
    QFETCH(int, make);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, picture);
    QFETCH(QByteArray, pictureBytes);
    QFETCH(int, pictureMake);
    QFETCH(bool, accepted);

    WindowsRig rig;
    writeRoute(rig.dir.path(), QStringLiteral("1"), makeRoute(5));
    control<QCheckBox>(rig.dialog, "chkUseSeiriPrev")->setChecked(true);
    // Queues the answer of the file picker, so it has to come before the click that opens it.
    rig.choosers.scriptFiles({FullPlugin});
    rig.click(control<QPushButton>(rig.dialog, "Command1"));
    rig.setRoute(QStringLiteral("1"));
    rig.forward();
    QVERIFY(rig.boxes.boxes().isEmpty());
    auto properties = [](const settings::frmOption &d) {
        QStringList out;
        for (int i = 0; i < control<QListWidget>(d, "List1")->count(); ++i)
            out << control<QListWidget>(d, "List1")->item(i)->text();
        return out;
    };
    auto companies = [](const panel::frmCtl &p) {
        QStringList out;
        for (int i = 0; i < control<QComboBox>(p, "Combo1")->count(); ++i)
            out << control<QComboBox>(p, "Combo1")->itemText(i);
        return out;
    };
    const QStringList propertiesBefore = properties(rig.dialog);
    const QString commentBefore = control<QPlainTextEdit>(rig.dialog, "txtPlginComment")->toPlainText();
    // The example plug-in fills both lists, 10 properties and 3 companies, so that lists left
    // alone and lists emptied can be told apart later.
    QCOMPARE(propertiesBefore.size(), 10);
    QCOMPARE(companies(rig.owner.panel).size(), 3);
    // Taken after the step, so it shows the ticket of the second stop.
    const QImage ticketBefore = previewArea(rig.owner.panel)->image();
    const auto before = rig.shown();

    // The plug-in gets a folder of its own below the test's, which gives the case of a picture
    // outside it somewhere to put that picture.
    QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("t")));
    const QString path = rig.path(QStringLiteral("t/x.4SP"));
    if (Make(make) == Make::Directory)
        QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("t/x.4SP")));
    else
        QVERIFY(writeFileBytes(path, bytes));
    if (!picture.isEmpty())
        QVERIFY(makeAt(rig.path(picture), Make(pictureMake), pictureBytes));

    if (fromSettings) {
        // A path typed by hand is checked at the next start.
        control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->setText(path);
        // Writes the typed path to the settings file, from which the second set of windows reads
        // it.
        rig.owner.SaveSettings();
        const ResourceBound bound;
        // A second start of the program on the same settings file. It shares the first one's
        // doubles, so a box it shows would turn up in rig.boxes.
        app::Owner next({.boxes = &rig.boxes,
                         .pause = &rig.pause,
                         .choosers = &rig.choosers,
                         .shell = &rig.shell,
                         .sound = &rig.soundOut,
                         .settingsPath = rig.owner.settingsPath(),
                         .endProgram = [] {},
                         .versionBox = [](QWidget *, int, const QByteArray &) {},
                         .speech = [&rig] { return std::make_unique<SilentSpeech>(&rig.spoken); }});
        next.start();
        checkBound(bound);
        QVERIFY(rig.boxes.boxes().isEmpty());
        // The path stays in its box even when the plug-in was refused.
        QCOMPARE(control<QLineEdit>(next.options, "txtSeiriPlgDir")->text(), path);
        // The one-picture ticket has 6 properties, against the 10 of the example, so the count
        // also tells which plug-in was loaded.
        QCOMPARE(properties(next.options).size(), accepted ? 6 : 0);
        // Empty for a good plug-in too: after a start the company list says nothing about whether
        // the plug-in was taken.
        QCOMPARE(companies(next.panel), QStringList());
        if (!accepted)
            QCOMPARE(control<QPlainTextEdit>(next.options, "txtPlginComment")->toPlainText(), QString());
        // Route setting and stepping go on, the ticket drawn or left blank.
        support::setRoute(next.panel, QStringLiteral("1"));
        rig.click(control<QPushButton>(next.panel, "Command2", 1));
        QCOMPARE(next.data.RowCount, qint16(5));
        QCOMPARE(next.data.CurrentRow, qint16(1));
        if (accepted) {
            QCOMPARE(previewArea(next.panel)->size(), QSize(100, 50));
            QCOMPARE(previewArea(next.panel)->image().pixel(50, 25), qRgb(255, 0, 0));
        } else {
            // Copied for its size and format, so that only the content can differ. Filling
            // detaches the copy and leaves the panel's own image alone.
            QImage blank(previewArea(next.panel)->image());
            blank.fill(Qt::white);
            QCOMPARE(previewArea(next.panel)->image(), blank);
        }
        QVERIFY(rig.boxes.boxes().isEmpty());
        return;
    }

    rig.choosers.scriptFiles({path});
    const ResourceBound bound;
    rig.click(control<QPushButton>(rig.dialog, "Command1"));
    checkBound(bound);
    // Choosing a plug-in, good or bad, does not touch the route on display.
    QVERIFY(rig.shown() == before);
    if (accepted) {
        QVERIFY(rig.boxes.boxes().isEmpty());
        QCOMPARE(control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->text(), path);
        QCOMPARE(properties(rig.dialog).size(), 6);
        QCOMPARE(previewArea(rig.owner.panel)->size(), QSize(100, 50));
        rig.forward();
        QCOMPARE(previewArea(rig.owner.panel)->image().pixel(50, 25), qRgb(255, 0, 0));
        return;
    }
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QCOMPARE(rig.boxes.last().text, MsgNoPlugin);
    QCOMPARE(rig.boxes.last().title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(rig.boxes.last().icon, host::MsgIcon::Error);
    // The box goes back to the example's path, unlike at a start, where a refused path stays.
    QCOMPARE(control<QLineEdit>(rig.dialog, "txtSeiriPlgDir")->text(), FullPlugin);
    QCOMPARE(properties(rig.dialog), propertiesBefore);
    QCOMPARE(control<QPlainTextEdit>(rig.dialog, "txtPlginComment")->toPlainText(), commentBefore);
    // The picker empties the company list before it checks the file.
    QCOMPARE(companies(rig.owner.panel), QStringList());
    // The example's ticket is 228 × 112; the refused one would have made the area 100 × 50.
    QCOMPARE(previewArea(rig.owner.panel)->size(), QSize(228, 112));
    QCOMPARE(previewArea(rig.owner.panel)->image(), ticketBefore);
    // Stepping goes on, the previous plug-in drawing the next stop.
    rig.forward();
    QCOMPARE(rig.owner.data.CurrentRow, qint16(before.currentRow + 1));
    // A ticket that changes with the stop shows that the previous plug-in is still drawing and did
    // not just leave its last picture behind.
    QVERIFY(previewArea(rig.owner.panel)->image() != ticketBefore);
}

// The table of codes in the file formats document, one row for each way the
// settings file can fail to be read at start or written at quit: the box
// shown (none: empty) and what is left at the path.
void TstBrokenInputs::settingsFileCodes_data()
{
    // Here "make" is a word that settingsFileCodes() compares, not a value of Make, as modes and
    // bad names are not things makeAt() can build.
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("atQuit");

    const QString badName = QStringLiteral("エラー Code:52\r\n内容:ファイル名または番号が不正です。");
    const QString permission = QStringLiteral("エラー Code:70\r\n内容:書き込みできません。");
    const QString pathAccess = QStringLiteral("エラー Code:75\r\n内容:パス名またはファイル名が無効です。");
    QTest::newRow("53 missing: a first start, then written") << "missing" << QString() << QString();
    // Nothing can be found under such a name, so the start is silent like a first one, and the
    // fault only shows when the file is to be written.
    QTest::newRow("52 name not valid") << "bad name" << QString() << badName;
    QTest::newRow("70 not readable") << "mode 000" << permission << permission;
    // Reading works and only the save is refused, which makes this the one row whose earlier
    // settings come back.
    QTest::newRow("70 read-only") << "mode 444" << QString() << permission;
    QTest::newRow("75 folder in its place") << "folder" << pathAccess << pathAccess;
    QTest::newRow("75 FIFO in its place") << "fifo" << pathAccess << pathAccess;
    QTest::newRow("75 link to /dev/zero") << "dev zero" << pathAccess << pathAccess;
    // At start a missing folder is the same as a missing file. The save must not make the folder,
    // and reports it instead.
    QTest::newRow("75 its folder gone") << "folder gone" << QString() << pathAccess;
}

void TstBrokenInputs::settingsFileCodes()
{
    QFETCH(QString, make);
    QFETCH(QString, atStart);
    QFETCH(QString, atQuit);

    QTemporaryDir dir;
    // The folder "gone" is never created.
    QString path = dir.filePath(make == u"folder gone" ? QStringLiteral("gone/274.in4") : QStringLiteral("274.in4"));
    QByteArray saved;
    {
        // A whole file of an earlier run, with a stop name folder of its own.
        OwnerDoubles doubles;
        app::Owner earlier(doubles.services(dir.filePath(QStringLiteral("274.in4"))));
        earlier.start();
        // A mark that the defaults do not have: if it comes back after the next start, the file
        // was read.
        control<QLineEdit>(earlier.options, "Text2", 0)->setText(QStringLiteral("/earlier"));
        earlier.SaveSettings();
        QVERIFY(doubles.boxes.boxes().isEmpty());
        QFile f(dir.filePath(QStringLiteral("274.in4")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        saved = f.readAll();
    }
    // Clears the place for what the row puts there; the two mode rows keep the earlier file. With
    // the folder gone there is nothing at the path to remove, so a failure is accepted for that
    // row.
    if (make != u"mode 000" && make != u"mode 444")
        QVERIFY(QFile::remove(path) || make == u"folder gone");
    if (make == u"mode 000")
        QVERIFY(QFile::setPermissions(path, {}));
    if (make == u"mode 444")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Qt reads up to two digits in a place marker, so %14 is replaced as a whole and the name
    // becomes "27", a NUL character and ".in4".
    if (make == u"bad name")
        path = dir.filePath(QStringLiteral("27%14.in4").arg(QChar(0)));
    if (make == u"folder")
        QVERIFY(makeAt(path, Make::Directory, {}));
    if (make == u"fifo")
        QVERIFY(makeAt(path, Make::Fifo, {}));
    if (make == u"dev zero")
        QVERIFY(makeAt(path, Make::DevZeroLink, {}));

    // Made once the files are in place and kept to the end of the test, so that both the start and
    // the save meet the modes.
    ModesHonoured modes;
    if (!modes.honoured() && make.startsWith(u"mode"))
        QSKIP("the modes cannot be honoured here");
    OwnerDoubles doubles;
    app::Owner owner(doubles.services(path));
    const ResourceBound bound;
    owner.start();
    checkBound(bound);
    QCOMPARE(doubles.boxes.boxes().size(), atStart.isEmpty() ? 0 : 1);
    if (!atStart.isEmpty())
        QCOMPARE(doubles.boxes.last().text, atStart);
    // A file that was read gives its folder back; any other starts empty.
    QCOMPARE(control<QLineEdit>(owner.options, "Text2", 0)->text(),
             make == u"mode 444" ? QStringLiteral("/earlier") : QString());

    // Forgets the box of the start, so that the count below is that of the save alone.
    doubles.boxes.clear();
    owner.SaveSettings();
    QCOMPARE(doubles.boxes.boxes().size(), atQuit.isEmpty() ? 0 : 1);
    if (!atQuit.isEmpty())
        QCOMPARE(doubles.boxes.last().text, atQuit);

    // What lay there is still there, as it was; a missing file is written.
    const QFileInfo at(path);
    if (make == u"missing")
        QVERIFY(at.isFile());
    if (make == u"mode 000" || make == u"mode 444") {
        // The thread still lacks root's power to read past a mode, so the file is opened to its
        // owner again before it is compared.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), saved);
    }
    if (make == u"folder")
        QVERIFY(at.isDir());
    // A save that wrote a new file and moved it over the path would leave a regular file here.
    if (make == u"fifo")
        QVERIFY(!at.isFile() && at.exists() && !at.isSymLink());
    // The link itself must have stayed; it is neither replaced by a file nor written through.
    if (make == u"dev zero")
        QCOMPARE(at.symLinkTarget(), QStringLiteral("/dev/zero"));
    if (make == u"folder gone")
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    // A refused save leaves no half-written file behind.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Takes out whatever the row has at the usual name, be it file, FIFO or link. Anything else in
    // the list would be a leftover of the save.
    left.removeAll(QStringLiteral("274.in4"));
    QCOMPARE(left, QStringList());
}

// Bytes of a stored text that code page 932 gives no character of their own
// (shown as U+FFFD) are written back as they were while the text is not
// changed; a text the user changes is written as typed.
void TstBrokenInputs::storedBytesSurvive()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("274.in4"));
    QByteArray file;
    {
        // A first run supplies a whole, valid file. Its fields are read, three texts are given odd
        // bytes, and the same writer puts it back, so the rest is as the program writes it.
        OwnerDoubles doubles;
        app::Owner first(doubles.services(path));
        first.start();
        first.SaveSettings();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QBuffer in;
        in.setData(f.readAll());
        in.open(QIODevice::ReadOnly);
        settings::SettingsImage m;
        QCOMPARE(settings::readSettings(in, m), settings::SettingsFailure::NoFailure);
        m.folders.fareFolder = QByteArray("/data/\x80\xa0\xfd\xfe\xff/\x89\x5e\x92\xc0", 16); // …/運賃
        m.folders.tapeFolder = QByteArray("/tape\xfd", 6);
        m.sound.routeSound = QByteArray("\x81", 1); // a lead byte without its trail
        // Kept as the exact bytes to expect after a start and a save with nothing edited.
        file = encodeSettings(m);
        QVERIFY(writeFileBytes(path, file));
    }
    OwnerDoubles doubles;
    app::Owner owner(doubles.services(path));
    owner.start();
    QVERIFY(doubles.boxes.boxes().isEmpty());
    // Each of the five bytes without a character shows as one U+FFFD, and the kanji after them are
    // still read correctly.
    QCOMPARE(control<QLineEdit>(owner.options, "Text2", 0)->text(),
             QStringLiteral("/data/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD/運賃"));
    owner.SaveSettings();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Compared as spaced hexadecimal, so that a failure prints bytes that can be read.
    QCOMPARE(saved.readAll().toHex(' '), file.toHex(' '));
    saved.close();

    // Edits the tape folder only; the other two odd texts must come through this save unchanged as
    // well.
    control<QLineEdit>(owner.options, "Text2", 1)->setText(QStringLiteral("/tape2"));
    owner.SaveSettings();
    QVERIFY(doubles.boxes.boxes().isEmpty());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray again = saved.readAll();
    // A text is stored as a 16-bit length, low byte first, and its bytes: 06 00 and the six of
    // "/tape2". The old odd byte is gone, since the user typed a new text.
    QVERIFY(again.contains(QByteArray("\x06\x00/tape2", 8)));
    QVERIFY(again.contains(QByteArray("/data/\x80\xa0\xfd\xfe\xff/", 12)));
    // Length 1 and the lone lead byte, still without a trail byte.
    QVERIFY(again.contains(QByteArray("\x01\x00\x81", 3)));
}

QTEST_MAIN(TstBrokenInputs)
#include "tst_brokeninputs.moc"
