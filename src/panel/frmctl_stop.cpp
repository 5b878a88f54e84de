// A stop on the board: DispData, the steps データ戻し / データ送り, 表示消去,
// and the announcement buttons, whose linked announcements step too.

#include "frmctl.h"

#include "panel/steplogic.h"
#include "route/dataio.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>

namespace panel {

bool frmCtl::DispData(int row)
{
    const route::DataIo &routeData = m_s.data;
    if (row < 1 || row > route::FareTableRows)
        return false;
    const route::FareRecord &rec = routeData.row(row);

    const auto writes = cellWritesFor(rec, row);
    if (!writes) {
        routeError(overflowText());
        return false;
    }
    return showStop(rec, row, *writes);
}

std::optional<QList<CellWrite>> frmCtl::cellWritesFor(const route::FareRecord &rec, int row) const
{
    StopRules rules = m_s.options.stopRules();
    rules.lateNight = Check2->isChecked();
    return stopCellWrites(rec, row, m_s.data.SectionNo, m_s.data.RouteNo, rules);
}

bool frmCtl::showStop(const route::FareRecord &rec, int row, const QList<CellWrite> &writes)
{
    const quint64 mine = ++m_boardWrites;
    for (const CellWrite &w : writes)
        m_shown.writeCell(w.cell, w.value);

    drawSeirikenPreview(rec, row);
    QCoreApplication::processEvents();
    // A step, a route or 表示消去 that ran in the pending events has put its
    // own stop (or a blank) on the board since; its name stands.
    if (mine != m_boardWrites)
        return true;

    // The board keeps the options' 次は mode; the first stop is named without it.
    const controls::TsugiwaMode tsugiwa = m_s.options.tsugiwaMode();
    m_s.board.setTsugiwaMode(tsugiwa);
    m_shown.showName(rec.Chimei, tsugiwaModeForRow(row, tsugiwa));
    if (m_remote)
        m_remote->stopShown(row, rec.Chimei);
    return true;
}

void frmCtl::Command2_Click(int index)
{
    const HandlerScope scope(*this);
    route::DataIo &routeData = m_s.data;
    const auto next = steppedRow(routeData.CurrentRow, routeData.RowCount, index == 1);
    if (!next)
        return;
    const route::FareRecord &rec = routeData.row(*next + 1);

    // A late-night fare that does not fit stops the step before anything moves.
    // The writes found here are the ones shown: a step sound, even a waited
    // one, holds the operator's input, so nothing can change them meanwhile.
    const auto writes = cellWritesFor(rec, *next + 1);
    if (!writes) {
        routeError(overflowText());
        return;
    }
    routeData.CurrentRow = qint16(*next);

    const int column = m_s.options.soundColumnIndex() + 1;
    const qint16 flag = column >= 1 && column <= route::DataColumns ? rec.col(column) : 0;
    const StepSound field = stepSoundField(m_s.options.stepSoundAlways(), flag);
    if (field != StepSound::Silent)
        m_s.sound.PlaySoundFile(m_s.options.soundFile(int(field)), QStringLiteral("S2"), m_s.options.stepSoundSync(),
                                0);
    showStop(rec, routeData.CurrentRow + 1, *writes);
}

QList<QWidget *> frmCtl::lockedWhileCleared(bool withTapeFrame) const
{
    QList<QWidget *> locked{Frame1[0], Frame1[1], Command2[0], Command2[1]};
    if (withTapeFrame)
        locked << m_tapeFrame.grpK_Tape;
    locked << Frame6;
    return locked;
}

void frmCtl::Check1_Click()
{
    const HandlerScope scope(*this);
    if (Check1->isChecked()) {
        ++m_boardWrites;
        m_shown.showName(QString());
        for (int i = 1; i <= route::FareCellCount; ++i)
            m_shown.resetCell(i, false);
        m_s.board.stopClock();
        for (QWidget *w : lockedWhileCleared(true))
            w->setEnabled(false);
        return;
    }
    for (QWidget *w : lockedWhileCleared(false))
        w->setEnabled(true);
    if (m_s.board.clockVisible())
        m_s.board.startClock();
    m_tapeFrame.grpK_Tape->setEnabled(m_tape.SpeechAvailable());
    DispData(m_s.data.CurrentRow + 1);
}

void frmCtl::cmdTapeNext_Click()
{
    const HandlerScope scope(*this);
    if (m_tapeFrame.next())
        Command2_Click(1);
}

void frmCtl::cmdTapeBack_Click()
{
    const HandlerScope scope(*this);
    if (m_tapeFrame.back())
        Command2_Click(0);
}

void frmCtl::cmdTapeStop_Click()
{
    const HandlerScope scope(*this);
    m_tape.StopTape();
}

void frmCtl::cmdTapeSet_Click()
{
    const HandlerScope scope(*this);
    m_tape.ShowVoiceDialog();
}

} // namespace panel
