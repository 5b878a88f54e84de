// The settings file at the end of start-up and in the exit sequence: read
// into the three windows, written from them.

#include "owner.h"

#include "host/messagebox.h"
#include "host/wincolor.h"
#include "panel/setprop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

using settings::SettingsFailure;

SettingsFailure failureOf(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return SettingsFailure::PermissionDenied;
    case QFileDevice::OpenError:
    case QFileDevice::RenameError:
        return SettingsFailure::PathAccess;
    default:
        return SettingsFailure::DeviceIo;
    }
}

SettingsFailure failureOfErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return SettingsFailure::PermissionDenied;
    case EIO:
        return SettingsFailure::DeviceIo;
    default:
        return SettingsFailure::PathAccess;
    }
}

// What lies at the settings path, before anything is opened: nothing (a
// first start), a regular file, or something that cannot be a settings file
// (a folder, a FIFO that would hold the start until a writer comes, a device
// like /dev/zero that never ends).
SettingsFailure lookAtSettingsPath(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? SettingsFailure::FileNotFound : failureOfErrno(errno);
    return S_ISREG(st.st_mode) ? SettingsFailure::NoFailure : SettingsFailure::PathAccess;
}

// Opens the settings file for reading, non-blocking so that a FIFO put in
// its place meanwhile cannot hold the start, and checks again what it is.
SettingsFailure openForReading(const QString &path, QFile &file)
{
    if (const SettingsFailure f = lookAtSettingsPath(path); f != SettingsFailure::NoFailure)
        return f;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failureOfErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return SettingsFailure::PathAccess;
    }
    return SettingsFailure::NoFailure;
}

// A file that is there may be replaced only when the user may write it: the
// folder alone would let the new file take its place, over a read-only one.
SettingsFailure checkReplaceable(const QString &path)
{
    const SettingsFailure f = lookAtSettingsPath(path);
    if (f == SettingsFailure::FileNotFound)
        return SettingsFailure::NoFailure;
    if (f != SettingsFailure::NoFailure)
        return f;
    // Opened for writing without truncating: nothing of it changes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failureOfErrno(errno);
    ::close(fd);
    return SettingsFailure::NoFailure;
}

// A colour is stored as 0x00BBGGRR: anything in the top byte is damage.
bool storedColor(qint32 c)
{
    return (quint32(c) >> 24) == 0;
}

// The colours of a block that the file did not hold whole, or that are no
// colours, are taken from the windows as they are before loading (a first
// start's), so that a cut or random file does not leave black on black.
void firstStartColorsWhereDamaged(settings::SettingsImage &m, int wholeBlocks, const settings::SettingsImage &now)
{
    const settings::DigitSettings &d = m.digits;
    if (wholeBlocks < 3 || !storedColor(d.back) || !storedColor(d.unlit) || !storedColor(d.lit)) {
        m.digits.back = now.digits.back;
        m.digits.unlit = now.digits.unlit;
        m.digits.lit = now.digits.lit;
    }
    const settings::StopNameSettings &n = m.stopName;
    if (wholeBlocks < 4 || !storedColor(n.back) || !storedColor(n.fore) || !storedColor(n.tsugiwaColor)) {
        m.stopName.back = now.stopName.back;
        m.stopName.fore = now.stopName.fore;
        m.stopName.tsugiwaColor = now.stopName.tsugiwaColor;
    }
}

} // namespace

void Owner::settingsBox(QWidget *owner, SettingsFailure failure)
{
    boxes.show(owner, settings::settingsFailureBoxText(failure), route::ApplicationTitle, host::MsgIcon::None,
               host::MsgButtons::Ok);
}

void Owner::LoadSettings()
{
    // A missing file (a first start) and an invalid name pass in silence.
    if (m_settingsPath.isEmpty() || m_settingsPath.contains(QChar(0)))
        return;
    QFile file;
    if (const SettingsFailure f = openForReading(m_settingsPath, file); f != SettingsFailure::NoFailure) {
        if (f != SettingsFailure::FileNotFound)
            settingsBox(&board, f);
        return;
    }
    settings::SettingsImage m;
    int wholeBlocks = 0;
    const SettingsFailure read = settings::readSettings(file, m, &wholeBlocks);
    file.close();
    if (read != SettingsFailure::NoFailure) {
        settingsBox(&board, read);
        return;
    }
    m_loaded = m;
    settings::SettingsImage now;
    options.GetOptionInfo(now);
    firstStartColorsWhereDamaged(m, wholeBlocks, now);
    if (const SettingsFailure f = loadInto(m); f != SettingsFailure::NoFailure) {
        // What was restored before the refused field stays, in the fixed
        // order; the panel is put back where the user can reach it before
        // the box tells of the file.
        placePanelInSight();
        settingsBox(&board, f);
    }
}

SettingsFailure Owner::loadInto(const settings::SettingsImage &m)
{
    for (size_t i = 0; i < m.customColors.size(); ++i)
        options.customColors()[i] = quint32(m.customColors[i]);

    // Every cell shows only its unlit figures until a route is set.
    std::array<board::Form1::CellDigits, settings::SettingsCellCount> cells;
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = {m.cells[i].shift, controls::ZeroMode(m.cells[i].zeroMode), m.cells[i].fillZero};
    board::BoardLook look;
    look.cellBack = host::fromWinColor(quint32(m.digits.back));
    look.cellBase = host::fromWinColor(quint32(m.digits.unlit));
    look.cellLit = host::fromWinColor(quint32(m.digits.lit));
    look.chimeiBack = host::fromWinColor(quint32(m.stopName.back));
    look.chimeiFore = host::fromWinColor(quint32(m.stopName.fore));
    look.tsugiwaMode = controls::TsugiwaMode(m.stopName.tsugiwaMode);
    look.tsugiwaColor = host::fromWinColor(quint32(m.stopName.tsugiwaColor));
    look.tsugiwaBold = m.stopName.tsugiwaBold != 0;
    look.tsugiwaFontMode = controls::TsugiwaFontMode(m.stopName.tsugiwaFontMode);
    board.restoreLook(cells, look);

    if (const SettingsFailure f = options.SetOptionInfo(m); f != SettingsFailure::NoFailure)
        return f;
    // The panel goes where it was, not to its first-start corner.
    delete m_cornerFix;
    if (const SettingsFailure f = panel.SetCtrlDataInfo(m.control); f != SettingsFailure::NoFailure)
        return f;
    board.SetFormInfo(QPoint(m.board.left, m.board.top));
    panel::SetProp(optionsReader, board, panel);
    return SettingsFailure::NoFailure;
}

void Owner::SaveSettings()
{
    if (m_settingsPath.isEmpty() || m_settingsPath.contains(QChar(0))) {
        settingsBox(&panel, SettingsFailure::BadFileName);
        return;
    }
    settings::SettingsImage m;
    for (int i = 1; i <= settings::SettingsCellCount; ++i) {
        const board::Form1::CellDigits cell = board.cellDigits(i);
        m.cells[size_t(i - 1)] = {cell.shift, qint16(cell.zeroMode), cell.fillZero};
    }
    options.GetOptionInfo(m);
    panel.GetCtrlDataInfo(m.control);
    const QPoint at = board.GetFormInfo();
    m.board = {at.x(), at.y()};
    for (size_t i = 0; i < m.customColors.size(); ++i)
        m.customColors[i] = qint32(options.customColors()[i]);
    if (m_loaded)
        settings::keepUnchangedTexts(m, *m_loaded);

    // The new file is written beside the old one and takes its place in one
    // step: a failed save leaves the previous settings whole.
    const QString folder = QFileInfo(m_settingsPath).absolutePath();
    if (folder == QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        QDir().mkpath(folder);
    if (const SettingsFailure f = checkReplaceable(m_settingsPath); f != SettingsFailure::NoFailure) {
        settingsBox(&panel, f);
        return;
    }
    QSaveFile file(m_settingsPath);
    if (!file.open(QIODevice::WriteOnly)) {
        settingsBox(&panel, failureOf(file));
        return;
    }
    SettingsFailure f = settings::writeSettings(file, m);
    // A write the disk refuses shows only when the buffer goes out, and
    // commit() would put the cut file in place all the same.
    if (f == SettingsFailure::NoFailure && (!file.flush() || file.error() != QFileDevice::NoError))
        f = SettingsFailure::DeviceIo;
    if (f != SettingsFailure::NoFailure) {
        file.cancelWriting();
        settingsBox(&panel, f);
        return;
    }
    if (!file.commit())
        settingsBox(&panel, failureOf(file));
}

} // namespace app
