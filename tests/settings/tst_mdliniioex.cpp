// The settings file's codec over bytes: the packed layout, files that end
// early or run on, and devices that fail.

#include "settingsfile/mdliniioex.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

using settings::SettingsFailure;
using settings::SettingsImage;

namespace {

QByteArray encode(const SettingsImage &m)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    const SettingsFailure f = settings::writeSettings(b, m);
    return f == SettingsFailure::NoFailure ? b.data() : QByteArray("failed");
}

SettingsImage decode(const QByteArray &bytes, SettingsFailure *failure = nullptr)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    SettingsImage m;
    m.panel.showLabels = 99; // reading replaces whatever the image held
    const SettingsFailure f = settings::readSettings(b, m);
    if (failure)
        *failure = f;
    return m;
}

qint16 i16At(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}

// An image in which every field is set. The codec keeps any 16-bit value, so
// each number differs from every other of its block: two fields that changed
// places would change the bytes.
SettingsImage everyFieldSet()
{
    SettingsImage m;
    m.folders = {"C:\\fare", QByteArray("\x89\x5e\x92\xc0", 4)};
    settings::PanelSettings &p = m.panel;
    p.showLabels = 1;
    p.labelColor = {0x010203, 0x040506, 0x070809};
    p.numberingMode = 11;
    p.zeroPad = 2;
    p.builtinAuto = 3;
    p.individual = 4;
    p.offBuiltin = 5;
    p.offUser = 6;
    p.on1Builtin = 7;
    p.on1User = 8;
    p.on2Builtin = 9;
    p.on2User = 10;
    p.panelFile = {"off.bmp", "on1.gif", "on2.jpg"};
    m.digits = {0x111111, 0x222222, 0x333333, 1, 23, 2, 3, 5, 4, 6, 8, 149, 7};
    m.stopName = {0x444444, 0x555555, 4, 1, 2, 0x666666, 3, 5};
    settings::SoundSettings &s = m.sound;
    s.routeSound = "route.wav";
    s.resetSound = "reset.wav";
    s.stepAlways = -1;
    s.stepByColumn = 1;
    s.stepSync = 2;
    s.stepAsync = 3;
    s.stepFile = "step.wav";
    s.stepColumn = 42;
    s.stepByFlag = {"s1.wav", "s2.wav", "s3.wav"};
    s.preAlways = 4;
    s.preByFlag = 5;
    s.preSync = 6;
    s.preAsync = 7;
    s.preFile = "pre.wav";
    s.preFlagFile = {"a.mp3", "b.mp3", "c.mid"};
    m.preview = {1, "full.4SP", 2, 3, -1, "2009/03/05"};
    m.control = {1, 2000, 3000, 2, 3, -15000, 123456};
    m.board = {150, 300};
    for (int i = 0; i < 17; ++i)
        m.customColors[size_t(i)] = 0x00ABCD00 + i;
    for (int i = 0; i < settings::SettingsCellCount; ++i)
        m.cells[size_t(i)] = {qint16(i + 1), qint16(-(i + 1)), qint16(100 + i)};
    return m;
}

// The file of everyFieldSet(), written out field by field from the layout of
// the eleven blocks: little-endian, packed, strings as a byte count and code
// page 932 bytes.
QByteArray everyFieldSetFile()
{
    return QByteArray::fromHex(
        // block 1 FolderSettings
        "0700433a5c66617265" // Text2(0) "C:\fare"
        "0400895e92c0" // Text2(1) 運賃
        // block 2 PanelSettings
        "0100" // Check1
        "03020100" // Command5(0)
        "06050400" // Command5(1)
        "09080700" // Command5(2)
        "0b00" // Combo2
        "0200" // Check2
        "0300" // Option3(0)
        "0400" // Option3(1)
        "0500" // Option3(7)
        "0600" // Option3(6)
        "0700" // Option3(3)
        "0800" // Option3(2)
        "0900" // Option3(4)
        "0a00" // Option3(5)
        "07006f66662e626d70" // txtSelectPanel(0) "off.bmp"
        "07006f6e312e676966" // txtSelectPanel(1) "on1.gif"
        "07006f6e322e6a7067" // txtSelectPanel(2) "on2.jpg"
        // block 3 DigitSettings
        "11111100" // Command8(0)
        "22222200" // Command8(1)
        "33333300" // Command8(2)
        "0100" // Check3(0)
        "1700" // Combo4(0)
        "0200" // Check3(4)
        "0300" // Check3(1)
        "0500" // Combo4(1)
        "0400" // Check3(2)
        "0600" // Combo4(2)
        "0800" // Check3(3)
        "9500" // Combo4(4)
        "0700" // Combo4(3)
        // block 4 StopNameSettings
        "44444400" // Command9(0)
        "55555500" // Command9(1)
        "0400" // Combo3
        "0100" // Check4
        "0200" // Combo6
        "66666600" // Command9(2)
        "0300" // Combo5
        "0500" // Check5
        // block 5 SoundSettings
        "0900726f7574652e776176" // txtSelectSound(0) "route.wav"
        "090072657365742e776176" // txtSelectSound(1) "reset.wav"
        "ffff" // Option2(0)
        "0100" // Option2(1)
        "0200" // Option6(0)
        "0300" // Option6(1)
        "0800737465702e776176" // txtSelectSound(7) "step.wav"
        "2a00" // Combo1
        "060073312e776176" // txtSelectSound(8) "s1.wav"
        "060073322e776176" // txtSelectSound(9) "s2.wav"
        "060073332e776176" // txtSelectSound(10) "s3.wav"
        "0400" // Option2(2)
        "0500" // Option2(3)
        "0600" // Option7(0)
        "0700" // Option7(1)
        "07007072652e776176" // txtSelectSound(3) "pre.wav"
        "0500612e6d7033" // txtSelectSound(4) "a.mp3"
        "0500622e6d7033" // txtSelectSound(5) "b.mp3"
        "0500632e6d6964" // txtSelectSound(6) "c.mid"
        // block 6 PreviewSettings
        "0100" // chkUseSeiriPrev
        "080066756c6c2e345350" // txtSeiriPlgDir "full.4SP"
        "0200" // Option4(0)
        "0300" // Option4(1)
        "ffff" // Option4(2)
        "0a00323030392f30332f3035" // Label10 "2009/03/05"
        // block 7 ControlPanelState
        "0100" // entry panel sent back
        "d0070000" // HScroll1(0)
        "b80b0000" // HScroll1(1)
        "0200" // frmCtl Check2
        "0300" // frmCtl Check4
        "68c5ffff" // frmCtl left
        "40e20100" // frmCtl top
        // block 8 BoardPosition
        "96000000" // Form1 left
        "2c010000" // Form1 top
        // block 9 CustomColors
        "00cdab0001cdab0002cdab0003cdab0004cdab0005cdab0006cdab0007cdab00"
        "08cdab0009cdab000acdab000bcdab000ccdab000dcdab000ecdab000fcdab00"
        "10cdab00" // 17 custom colours
        // block 10 CellCount
        "1800" // always 24
        // block 11 CellDigitSettings: Shift, ZeroMode, FillZero
        "0100ffff6400" // Degit(1)
        "0200feff6500" // Degit(2)
        "0300fdff6600" // Degit(3)
        "0400fcff6700" // Degit(4)
        "0500fbff6800" // Degit(5)
        "0600faff6900" // Degit(6)
        "0700f9ff6a00" // Degit(7)
        "0800f8ff6b00" // Degit(8)
        "0900f7ff6c00" // Degit(9)
        "0a00f6ff6d00" // Degit(10)
        "0b00f5ff6e00" // Degit(11)
        "0c00f4ff6f00" // Degit(12)
        "0d00f3ff7000" // Degit(13)
        "0e00f2ff7100" // Degit(14)
        "0f00f1ff7200" // Degit(15)
        "1000f0ff7300" // Degit(16)
        "1100efff7400" // Degit(17)
        "1200eeff7500" // Degit(18)
        "1300edff7600" // Degit(19)
        "1400ecff7700" // Degit(20)
        "1500ebff7800" // Degit(21)
        "1600eaff7900" // Degit(22)
        "1700e9ff7a00" // Degit(23)
        "1800e8ff7b00" // Degit(24)
    );
}

// A device that takes or gives only its first `limit` bytes, then fails.
class FailingBuffer : public QBuffer
{
public:
    explicit FailingBuffer(qint64 limit) : m_limit(limit) { }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        return pos() + len > m_limit ? -1 : QBuffer::writeData(data, len);
    }
    qint64 readData(char *data, qint64 len) override
    {
        return pos() >= m_limit ? -1 : QBuffer::readData(data, qMin(len, m_limit - pos()));
    }

private:
    qint64 m_limit;
};

} // namespace

class TstMdlIniIoEx : public QObject
{
    Q_OBJECT

private slots:
    void packedLayout();
    void goldenFile();
    void roundTrip();
    void shortFiles_data();
    void shortFiles();
    void cellCountIsIgnoredAndTrailingBytesToo();
    void failingDevices();
    void failureBoxText();
    void dumpNamesEveryField();
};

void TstMdlIniIoEx::packedLayout()
{
    // Every string empty: 392 bytes, block 10 (at 246) holding 24.
    SettingsImage m;
    m.cellCount = 7; // always written as 24
    const QByteArray empty = encode(m);
    QCOMPARE(empty.size(), 392);
    QCOMPARE(i16At(empty, 246), qint16(24));

    // Block 2's first colour starts 2 bytes after the block: no filler.
    m.folders.fareFolder = "ab";
    m.panel.showLabels = 1;
    m.panel.labelColor[0] = 0x008000;
    const QByteArray bytes = encode(m);
    QCOMPARE(bytes.size(), 394);
    QCOMPARE(bytes.left(10),
             QByteArray::fromHex("02006162"
                                 "0000"
                                 "0100"
                                 "0080"));
    QCOMPARE(bytes.mid(10, 2), QByteArray::fromHex("0000"));
}

void TstMdlIniIoEx::goldenFile()
{
    const QByteArray golden = everyFieldSetFile();
    QCOMPARE(golden.size(), 508);
    // Field by field first, so that a field out of place is named.
    const QByteArray written = encode(everyFieldSet());
    QCOMPARE(settings::dumpSettings(written).lines, settings::dumpSettings(golden).lines);
    QCOMPARE(written.toHex(' '), golden.toHex(' '));
    SettingsFailure f = SettingsFailure::InvalidValue;
    QCOMPARE(decode(golden, &f), everyFieldSet());
    QCOMPARE(f, SettingsFailure::NoFailure);
}

void TstMdlIniIoEx::roundTrip()
{
    const SettingsImage m = everyFieldSet();
    SettingsFailure f = SettingsFailure::InvalidValue;
    const QByteArray bytes = encode(m);
    QCOMPARE(decode(bytes, &f), m);
    QCOMPARE(f, SettingsFailure::NoFailure);
    QCOMPARE(encode(decode(bytes)), bytes);
}

void TstMdlIniIoEx::shortFiles_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fareFolderKept");
    QTest::addColumn<bool>("panelFile1Kept");
    QTest::addColumn<bool>("cell24Kept");

    const QByteArray full = encode(everyFieldSet());
    // Offsets in this image: Text2(0) ends at 9; txtSelectPanel(1) takes bytes 58 to 66.
    QTest::newRow("empty") << 0 << false << false << false;
    QTest::newRow("inside the first count") << 1 << false << false << false;
    QTest::newRow("inside the first string") << 5 << false << false << false;
    QTest::newRow("after the first string") << 9 << true << false << false;
    QTest::newRow("inside txtSelectPanel(1)") << 66 << true << false << false;
    QTest::newRow("just after txtSelectPanel(1)") << 67 << true << true << false;
    QTest::newRow("inside the last record") << int(full.size()) - 1 << true << true << false;
    QTest::newRow("whole") << int(full.size()) << true << true << true;
}

void TstMdlIniIoEx::shortFiles()
{
    QFETCH(int, length);
    QFETCH(bool, fareFolderKept);
    QFETCH(bool, panelFile1Kept);
    QFETCH(bool, cell24Kept);
    const SettingsImage whole = everyFieldSet();
    SettingsFailure f = SettingsFailure::InvalidValue;
    const SettingsImage m = decode(encode(whole).left(length), &f);
    // Ending early is no failure: what is missing reads as 0 and empty.
    QCOMPARE(f, SettingsFailure::NoFailure);
    QCOMPARE(m.folders.fareFolder, fareFolderKept ? whole.folders.fareFolder : QByteArray());
    QCOMPARE(m.panel.panelFile[1], panelFile1Kept ? whole.panel.panelFile[1] : QByteArray());
    QCOMPARE(m.cells[23].fillZero, cell24Kept ? whole.cells[23].fillZero : qint16(0));
    QCOMPARE(m.control.speed, length > 200 ? whole.control.speed : 0);
    QCOMPARE(m.preview.fixedDate, length > 200 ? whole.preview.fixedDate : QByteArray());
    if (!fareFolderKept) {
        SettingsImage zeros;
        zeros.cellCount = 0;
        QCOMPARE(m, zeros);
    }
}

void TstMdlIniIoEx::cellCountIsIgnoredAndTrailingBytesToo()
{
    const SettingsImage whole = everyFieldSet();
    QByteArray bytes = encode(whole);
    const int at = bytes.size() - 144 - 2;
    bytes[at] = 3; // block 10 says 3 cells
    bytes += "and more";
    const SettingsImage m = decode(bytes);
    QCOMPARE(m.cells, whole.cells);
    QCOMPARE(m.cellCount, qint16(3));
    QCOMPARE(encode(m), encode(whole));
}

void TstMdlIniIoEx::failingDevices()
{
    const QByteArray bytes = encode(everyFieldSet());
    FailingBuffer in(100);
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    SettingsImage m;
    QCOMPARE(settings::readSettings(in, m), SettingsFailure::DeviceIo);

    FailingBuffer out(100);
    out.open(QIODevice::WriteOnly);
    QCOMPARE(settings::writeSettings(out, everyFieldSet()), SettingsFailure::DeviceIo);
}

void TstMdlIniIoEx::failureBoxText()
{
    QCOMPARE(settings::settingsFailureBoxText(SettingsFailure::InvalidValue),
             QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。"));
    QCOMPARE(settings::settingsFailureBoxText(SettingsFailure::PathAccess),
             QStringLiteral("エラー Code:75\r\n内容:パス名またはファイル名が無効です。"));
}

void TstMdlIniIoEx::dumpNamesEveryField()
{
    const QByteArray bytes = encode(everyFieldSet());
    const settings::SettingsDump whole = settings::dumpSettings(bytes + "xy");
    QVERIFY(whole.firstMissing.isEmpty());
    QCOMPARE(whole.cellCount, qint16(24));
    QCOMPARE(whole.trailing, 2);
    QCOMPARE(
        whole.lines.mid(0, 6),
        (QStringList{QStringLiteral("# block 1 FolderSettings"), QStringLiteral("     0 Text2(0) [7] \"C:\\fare\""),
                     QStringLiteral("     9 Text2(1) [4] \"運賃\""), QStringLiteral("# block 2 PanelSettings"),
                     QStringLiteral("    15 Check1 1"), QStringLiteral("    17 Command5(0) 66051 (0x00010203)")}));
    // Eleven block headers, then 2 + 17 + 13 + 8 + 19 + 6 + 7 + 2 + 17 + 1 + 72 fields and the trailing note.
    QCOMPARE(whole.lines.size(), 11 + 164 + 1);

    const settings::SettingsDump cut = settings::dumpSettings(bytes.left(65));
    QCOMPARE(cut.firstMissing, QStringLiteral("block 2 txtSelectPanel(1)"));
}

QTEST_GUILESS_MAIN(TstMdlIniIoEx)
#include "tst_mdliniioex.moc"
