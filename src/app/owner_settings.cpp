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
    QFile file(m_settingsPath);
    if (!QFileInfo(file).isFile())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        settingsBox(&board, failureOf(file));
        return;
    }
    settings::SettingsImage m;
    const SettingsFailure read = settings::readSettings(file, m);
    file.close();
    if (read != SettingsFailure::NoFailure) {
        settingsBox(&board, read);
        return;
    }
    for (size_t i = 0; i < m.customColors.size(); ++i)
        options.CustomColors()[i] = quint32(m.customColors[i]);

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

    if (const SettingsFailure f = options.SetOptionInfo(m); f != SettingsFailure::NoFailure) {
        settingsBox(&board, f);
        return;
    }
    // The panel goes where it was, not to its first-start corner.
    delete m_cornerFix;
    if (const SettingsFailure f = panel.SetCtrlDataInfo(m.control); f != SettingsFailure::NoFailure) {
        settingsBox(&board, f);
        return;
    }
    board.SetFormInfo(QPoint(m.board.left, m.board.top));
    panel::SetProp(optionsReader, board, panel);
}

void Owner::SaveSettings()
{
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
        m.customColors[i] = qint32(options.CustomColors()[i]);

    // The new file is written beside the old one and takes its place in one
    // step: a failed save leaves the previous settings whole.
    const QString folder = QFileInfo(m_settingsPath).absolutePath();
    if (folder == QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        QDir().mkpath(folder);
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
