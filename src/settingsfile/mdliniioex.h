#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class QIODevice;

// The settings file (the executable's base name and ".in4"): an image of
// eleven packed blocks, little-endian, with no header. Strings are a 16-bit
// byte count and that many code page 932 bytes; the image keeps them as those
// bytes, so that a file comes back exactly as it was read.
namespace settings {

struct FolderSettings
{
    QByteArray fareFolder; // Text2(0)
    QByteArray tapeFolder; // Text2(1)

    bool operator==(const FolderSettings &) const = default;
};

struct PanelSettings
{
    qint16 showLabels = 0; // Check1
    std::array<qint32, 3> labelColor{}; // Command5(0 … 2): OFF, ON1, ON2
    qint16 numberingMode = 0; // Combo2
    qint16 zeroPad = 0; // Check2
    qint16 builtinAuto = 0; // Option3(0)
    qint16 individual = 0; // Option3(1)
    qint16 offBuiltin = 0, offUser = 0; // Option3(7), Option3(6)
    qint16 on1Builtin = 0, on1User = 0; // Option3(3), Option3(2)
    qint16 on2Builtin = 0, on2User = 0; // Option3(4), Option3(5)
    std::array<QByteArray, 3> panelFile; // txtSelectPanel(0 … 2)

    bool operator==(const PanelSettings &) const = default;
};

struct DigitSettings
{
    qint32 back = 0, unlit = 0, lit = 0; // Command8(0 … 2)
    qint16 rowNumberOn = 0; // Check3(0)
    qint16 rowNumberCell = 0; // Combo4(0)
    qint16 rowNumberFromZero = 0; // Check3(4)
    qint16 seiriNumOn = 0; // Check3(1)
    qint16 seiriNumCell = 0; // Combo4(1)
    qint16 routeNoOn = 0; // Check3(2)
    qint16 routeNoCell = 0; // Combo4(2)
    qint16 columnOn = 0; // Check3(3)
    qint16 column = 0; // Combo4(4)
    qint16 columnCell = 0; // Combo4(3)

    bool operator==(const DigitSettings &) const = default;
};

struct StopNameSettings
{
    qint32 back = 0, fore = 0; // Command9(0), Command9(1)
    qint16 fontMode = 0; // Combo3
    qint16 bold = 0; // Check4
    qint16 tsugiwaMode = 0; // Combo6
    qint32 tsugiwaColor = 0; // Command9(2)
    qint16 tsugiwaFontMode = 0; // Combo5
    qint16 tsugiwaBold = 0; // Check5

    bool operator==(const StopNameSettings &) const = default;
};

struct SoundSettings
{
    QByteArray routeSound, resetSound; // txtSelectSound(0), (1)
    qint16 stepAlways = 0, stepByColumn = 0; // Option2(0), (1)
    qint16 stepSync = 0, stepAsync = 0; // Option6(0), (1)
    QByteArray stepFile; // txtSelectSound(7)
    qint16 stepColumn = 0; // Combo1
    std::array<QByteArray, 3> stepByFlag; // txtSelectSound(8 … 10)
    qint16 preAlways = 0, preByFlag = 0; // Option2(2), (3)
    qint16 preSync = 0, preAsync = 0; // Option7(0), (1)
    QByteArray preFile; // txtSelectSound(3)
    std::array<QByteArray, 3> preFlagFile; // txtSelectSound(4 … 6)

    bool operator==(const SoundSettings &) const = default;
};

struct PreviewSettings
{
    qint16 usePreview = 0; // chkUseSeiriPrev
    QByteArray pluginPath; // txtSeiriPlgDir
    qint16 dateEachPrint = 0; // Option4(0)
    qint16 dateAtRouteSetting = 0; // Option4(1)
    qint16 dateFixed = 0; // Option4(2)
    QByteArray fixedDate; // Label10

    bool operator==(const PreviewSettings &) const = default;
};

struct ControlPanelState
{
    qint16 backPanel = 0; // the entry panel sent back
    qint32 speed = 0, interval = 0; // HScroll1(0), HScroll1(1)
    qint16 lateNight = 0; // Check2
    qint16 previewOpen = 0; // Check4
    qint32 left = 0, top = 0; // twips

    bool operator==(const ControlPanelState &) const = default;
};

struct BoardPosition
{
    qint32 left = 0, top = 0; // twips

    bool operator==(const BoardPosition &) const = default;
};

struct CellDigitSettings
{
    qint16 shift = 0, zeroMode = 0, fillZero = 0;

    bool operator==(const CellDigitSettings &) const = default;
};

inline constexpr int SettingsCellCount = 24;

struct SettingsImage
{
    FolderSettings folders;
    PanelSettings panel;
    DigitSettings digits;
    StopNameSettings stopName;
    SoundSettings sound;
    PreviewSettings preview;
    ControlPanelState control;
    BoardPosition board;
    std::array<qint32, 17> customColors{};
    qint16 cellCount = SettingsCellCount; // written as 24, ignored when read
    std::array<CellDigitSettings, SettingsCellCount> cells{}; // Degit(1) first

    bool operator==(const SettingsImage &) const = default;
};

// The failures the settings file reports, with stable codes. A missing file
// and an invalid name stay silent when the file is read at start-up.
enum class SettingsFailure : int {
    NoFailure = 0,
    Overflow = 6, // a stored value beyond 16 bits
    BadFileName = 52,
    FileNotFound = 53,
    DeviceIo = 57, // reading or writing broke off
    PermissionDenied = 70,
    PathAccess = 75, // the file cannot be opened, created or replaced
    InvalidValue = 380, // a stored value that its control refuses
};

// The description shown after "内容:".
QString settingsFailureText(SettingsFailure failure);
// The whole box text: "エラー Code:" code, CR LF, "内容:" description.
QString settingsFailureBoxText(SettingsFailure failure);

// Reads the eleven blocks. A device that ends early leaves the fields it
// lacks at 0 and their strings empty (a string cut short reads as empty);
// bytes after block 11 are left unread. Fails only when the device reports a
// read error. `wholeBlocks`, when given, is the number of blocks the file
// held to their end (11 for a whole file).
SettingsFailure readSettings(QIODevice &in, SettingsImage &image, int *wholeBlocks = nullptr);

// Every text of `saved` that the windows did not change since `loaded` was
// read gets its bytes from `loaded` again. A stored byte that code page 932
// gives no character (a lone 80, A0, FD to FF) shows as U+FFFD and would be
// written back as '?': the bytes the user never touched stay as they were.
// A text counts as unchanged when it encodes as the loaded one decoded and
// encoded again.
void keepUnchangedTexts(SettingsImage &saved, const SettingsImage &loaded);

// Writes the eleven blocks, block 10 as 24.
SettingsFailure writeSettings(QIODevice &out, const SettingsImage &image);

// Every field as "offset name value", one a line, in file order; strings are
// shown decoded with their byte count. Fields the file lacks are marked.
struct SettingsDump
{
    QStringList lines;
    QString firstMissing; // "block N name": where the file ends early; empty when whole
    qint16 cellCount = 0; // block 10 as stored
    qint64 trailing = 0; // bytes after block 11
};
SettingsDump dumpSettings(const QByteArray &file);

// Visits every field in file order: `v.block(number, name)`, then for each
// field `v.i16(name, ref)`, `v.i32(name, ref)` or `v.str(name, ref)`.
template<class Image, class Visitor> void visitSettingsFields(Image &m, Visitor &v)
{
    const auto idx = [](const char *control, int i) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(i);
    };
    v.block(1, "FolderSettings");
    v.str(idx("Text2", 0), m.folders.fareFolder);
    v.str(idx("Text2", 1), m.folders.tapeFolder);

    v.block(2, "PanelSettings");
    v.i16(QStringLiteral("Check1"), m.panel.showLabels);
    for (int i = 0; i < 3; ++i)
        v.i32(idx("Command5", i), m.panel.labelColor[size_t(i)]);
    v.i16(QStringLiteral("Combo2"), m.panel.numberingMode);
    v.i16(QStringLiteral("Check2"), m.panel.zeroPad);
    v.i16(idx("Option3", 0), m.panel.builtinAuto);
    v.i16(idx("Option3", 1), m.panel.individual);
    v.i16(idx("Option3", 7), m.panel.offBuiltin);
    v.i16(idx("Option3", 6), m.panel.offUser);
    v.i16(idx("Option3", 3), m.panel.on1Builtin);
    v.i16(idx("Option3", 2), m.panel.on1User);
    v.i16(idx("Option3", 4), m.panel.on2Builtin);
    v.i16(idx("Option3", 5), m.panel.on2User);
    for (int i = 0; i < 3; ++i)
        v.str(idx("txtSelectPanel", i), m.panel.panelFile[size_t(i)]);

    v.block(3, "DigitSettings");
    v.i32(idx("Command8", 0), m.digits.back);
    v.i32(idx("Command8", 1), m.digits.unlit);
    v.i32(idx("Command8", 2), m.digits.lit);
    v.i16(idx("Check3", 0), m.digits.rowNumberOn);
    v.i16(idx("Combo4", 0), m.digits.rowNumberCell);
    v.i16(idx("Check3", 4), m.digits.rowNumberFromZero);
    v.i16(idx("Check3", 1), m.digits.seiriNumOn);
    v.i16(idx("Combo4", 1), m.digits.seiriNumCell);
    v.i16(idx("Check3", 2), m.digits.routeNoOn);
    v.i16(idx("Combo4", 2), m.digits.routeNoCell);
    v.i16(idx("Check3", 3), m.digits.columnOn);
    v.i16(idx("Combo4", 4), m.digits.column);
    v.i16(idx("Combo4", 3), m.digits.columnCell);

    v.block(4, "StopNameSettings");
    v.i32(idx("Command9", 0), m.stopName.back);
    v.i32(idx("Command9", 1), m.stopName.fore);
    v.i16(QStringLiteral("Combo3"), m.stopName.fontMode);
    v.i16(QStringLiteral("Check4"), m.stopName.bold);
    v.i16(QStringLiteral("Combo6"), m.stopName.tsugiwaMode);
    v.i32(idx("Command9", 2), m.stopName.tsugiwaColor);
    v.i16(QStringLiteral("Combo5"), m.stopName.tsugiwaFontMode);
    v.i16(QStringLiteral("Check5"), m.stopName.tsugiwaBold);

    v.block(5, "SoundSettings");
    v.str(idx("txtSelectSound", 0), m.sound.routeSound);
    v.str(idx("txtSelectSound", 1), m.sound.resetSound);
    v.i16(idx("Option2", 0), m.sound.stepAlways);
    v.i16(idx("Option2", 1), m.sound.stepByColumn);
    v.i16(idx("Option6", 0), m.sound.stepSync);
    v.i16(idx("Option6", 1), m.sound.stepAsync);
    v.str(idx("txtSelectSound", 7), m.sound.stepFile);
    v.i16(QStringLiteral("Combo1"), m.sound.stepColumn);
    for (int i = 0; i < 3; ++i)
        v.str(idx("txtSelectSound", 8 + i), m.sound.stepByFlag[size_t(i)]);
    v.i16(idx("Option2", 2), m.sound.preAlways);
    v.i16(idx("Option2", 3), m.sound.preByFlag);
    v.i16(idx("Option7", 0), m.sound.preSync);
    v.i16(idx("Option7", 1), m.sound.preAsync);
    v.str(idx("txtSelectSound", 3), m.sound.preFile);
    for (int i = 0; i < 3; ++i)
        v.str(idx("txtSelectSound", 4 + i), m.sound.preFlagFile[size_t(i)]);

    v.block(6, "PreviewSettings");
    v.i16(QStringLiteral("chkUseSeiriPrev"), m.preview.usePreview);
    v.str(QStringLiteral("txtSeiriPlgDir"), m.preview.pluginPath);
    for (int i = 0; i < 3; ++i) {
        auto &flag = i == 0 ? m.preview.dateEachPrint : i == 1 ? m.preview.dateAtRouteSetting : m.preview.dateFixed;
        v.i16(idx("Option4", i), flag);
    }
    v.str(QStringLiteral("Label10"), m.preview.fixedDate);

    v.block(7, "ControlPanelState");
    v.i16(QStringLiteral("BackPanel"), m.control.backPanel);
    v.i32(idx("HScroll1", 0), m.control.speed);
    v.i32(idx("HScroll1", 1), m.control.interval);
    v.i16(QStringLiteral("frmCtl.Check2"), m.control.lateNight);
    v.i16(QStringLiteral("frmCtl.Check4"), m.control.previewOpen);
    v.i32(QStringLiteral("frmCtl.Left"), m.control.left);
    v.i32(QStringLiteral("frmCtl.Top"), m.control.top);

    v.block(8, "BoardPosition");
    v.i32(QStringLiteral("Form1.Left"), m.board.left);
    v.i32(QStringLiteral("Form1.Top"), m.board.top);

    v.block(9, "CustomColors");
    for (int i = 0; i < 17; ++i)
        v.i32(idx("CustomColor", i), m.customColors[size_t(i)]);

    v.block(10, "CellCount");
    v.i16(QStringLiteral("CellCount"), m.cellCount);

    v.block(11, "CellDigitSettings");
    for (int i = 1; i <= SettingsCellCount; ++i) {
        auto &cell = m.cells[size_t(i - 1)];
        v.i16(QStringLiteral("Degit(%1).Shift").arg(i), cell.shift);
        v.i16(QStringLiteral("Degit(%1).ZeroMode").arg(i), cell.zeroMode);
        v.i16(QStringLiteral("Degit(%1).FillZero").arg(i), cell.fillZero);
    }
}

} // namespace settings
