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

// An image in which every field differs from 0 and from its neighbours.
SettingsImage everyFieldSet()
{
    SettingsImage m;
    m.folders = {"C:\\fare", QByteArray("\x89\x5e\x92\xc0", 4)};
    m.panel.showLabels = 1;
    m.panel.labelColor = {0x010203, 0x040506, 0x070809};
    m.panel.numberingMode = 11;
    m.panel.panelFile = {"off.bmp", "on1.gif", "on2.jpg"};
    m.panel.individual = m.panel.offUser = m.panel.on1User = m.panel.on2User = -1;
    m.digits = {0x111111, 0x222222, 0x333333, 1, 23, 1, 1, 5, 1, 6, 1, 149, 7};
    m.stopName = {0x444444, 0x555555, 4, 1, 2, 0x666666, 3, 1};
    m.sound.routeSound = "route.wav";
    m.sound.stepColumn = 42;
    m.sound.preFlagFile = {"a.mp3", "b.mp3", "c.mid"};
    m.preview = {1, "full.4SP", 0, 0, -1, "2009/03/05"};
    m.control = {1, 2000, 3000, 1, 1, -15000, 123456};
    m.board = {150, 300};
    m.customColors.fill(0x00ABCDEF);
    for (int i = 0; i < settings::SettingsCellCount; ++i)
        m.cells[size_t(i)] = {qint16(i), qint16(-i), qint16(i % 4)};
    return m;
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
