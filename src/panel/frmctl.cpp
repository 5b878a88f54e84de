#include "frmctl.h"

#include "boardsurface/backlight.h"
#include "host/cp932.h"
#include "host/messagebox.h"
#include "host/osinfo.h"
#include "host/pause.h"
#include "host/versionbox.h"
#include "panel/routeentry.h"
#include "panel/steplogic.h"
#include "route/dataio.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <array>

namespace panel {

namespace {

// The late-night doubling that leaves 16 bits, described as the system does.
const QString OverflowText = QStringLiteral("オーバーフローしました。");

} // namespace

void frmCtl::Load()
{
    const QString model = host::executableBaseName();
    if (QWidget *w = m_s.board.window())
        w->setWindowTitle(QStringLiteral("コルネアケーション - 型番:") + model);
    // Each key loses its outer frame to a softly rounded outline.
    for (QPushButton *key : CommandButton1) {
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2, 26, 23), 1, 1);
        key->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    // The strip scrolls as the two read-outs say, from the first start on.
    m_s.board.setScroll(HScroll1[0]->barValue(), HScroll1[1]->barValue());
    m_tape.InitSpeech();
}

int frmCtl::selectedIndex(const QListWidget *list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void frmCtl::playS1(int soundField)
{
    m_s.sound.PlaySoundFile(m_s.options.soundFile(soundField), QStringLiteral("S1"), false, 0);
}

void frmCtl::routeError(const QString &text)
{
    // A route set from outside is answered with the box's text at once; the
    // box follows, so that no one waits for it to be closed.
    if (m_remoteRouteDepth > 0 && m_remoteRouteDepth == m_handlerDepth) {
        m_remoteRefusal = text;
        QTimer::singleShot(0, this, [this, text] {
            m_s.boxes.show(this, text, route::ApplicationTitle, host::MsgIcon::None, host::MsgButtons::Ok);
        });
        return;
    }
    m_s.boxes.show(this, text, route::ApplicationTitle, host::MsgIcon::None, host::MsgButtons::Ok);
}

void frmCtl::Command1_Click(int index)
{
    playS1(0);

    QString routeNo, sectionText;
    if (index == 1) {
        routeNo = Label2[0]->text();
        sectionText = Label2[2]->text();
    } else {
        QList<int> route, section;
        for (QListWidget *l : List2)
            route << selectedIndex(l);
        for (QListWidget *l : List3)
            section << selectedIndex(l);
        routeNo = joinListDigits(route);
        sectionText = joinListDigits(section);
    }
    SetRoute(routeNo, sectionFromText(sectionText));
}

void frmCtl::setRouteAgain()
{
    if (m_s.data.RowCount == 0)
        return;
    playS1(0);
    SetRoute(m_s.data.RouteNo, m_s.data.SectionNo);
}

void frmCtl::SetRoute(const QString &routeNo, qint16 sectionNo)
{
    const HandlerScope scope(*this);
    route::DataIo &data = m_s.data;
    const QString fareFolder = m_s.options.fareFolder();

    // A refused route leaves the route on the board as it was: its 系統 and
    // 区間 too, or the next step would mix the old fares with the new numbers.
    // The announcements go back with it, or 放送 would speak the refused
    // route's texts over the old route's stops.
    const route::DataIo::RouteState before = data.saveRoute();
    const sound::mdlK_Tape::TableState tapeBefore = m_tape.saveTable();
    const std::array<bool, 5> tapeEnabledBefore{grpK_Tape->isEnabled(), cmdTapeNext->isEnabled(),
                                                cmdTapeBack->isEnabled(), cmdTapeStop->isEnabled(),
                                                cmdTapeSet->isEnabled()};
    const auto refuse = [&] {
        data.restoreRoute(before);
        m_tape.restoreTable(tapeBefore);
        grpK_Tape->setEnabled(tapeEnabledBefore[0]);
        cmdTapeNext->setEnabled(tapeEnabledBefore[1]);
        cmdTapeBack->setEnabled(tapeEnabledBefore[2]);
        cmdTapeStop->setEnabled(tapeEnabledBefore[3]);
        cmdTapeSet->setEnabled(tapeEnabledBefore[4]);
    };
    data.RouteNo = routeNo;
    data.SectionNo = sectionNo;
    m_tape.LoadTapeData(m_s.options.tapeFolder(), route::routeFileStem(data.RouteNo));
    if (const route::FareLoad load = data.LoadFareFile(route::fareFilePath(fareFolder, data.RouteNo)); !load) {
        refuse();
        routeError(load.message);
        return;
    }
    // The first stop's late-night fares must fit before the board is touched.
    StopRules rules = m_s.options.stopRules();
    rules.lateNight = Check2->isChecked();
    if (!stopCellWrites(data.row(data.CurrentRow + 1), data.CurrentRow + 1, data.SectionNo, data.RouteNo, rules)) {
        refuse();
        routeError(OverflowText);
        return;
    }

    // The notice stands on the strip, without 次は, during the lamp test.
    ++m_boardWrites;
    showName(QStringLiteral("系統設定"), controls::TsugiwaMode::None);

    for (int i = 1; i <= route::FareCellCount; ++i)
        resetCell(i, true);
    QCoreApplication::processEvents();
    m_s.pause.pause(3000);

    // 表示消去 pressed while the lamps were lit: the board stays blank and the
    // steps locked until it is released, which shows the stop.
    const bool cleared = Check1->isChecked();
    for (int i = 1; i <= route::FareCellCount; ++i) {
        if (cleared)
            resetCell(i, false);
        else
            writeCell(i, 0);
    }
    Command2[0]->setEnabled(!cleared);
    Command2[1]->setEnabled(!cleared);
    Check1->setEnabled(true);

    if (m_s.options.dateChoice() == 0 || m_s.options.dateChoice() == 1)
        TicketDate = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
    else
        TicketDate = m_s.options.fixedDate();

    if (cleared) {
        ++m_boardWrites;
        showName(QString());
        return;
    }
    DispData(data.CurrentRow + 1);
}

void frmCtl::CommandButton1_Click(int index)
{
    const HandlerScope scope(*this);
    playS1(1);
    if (index >= 0 && index <= 9) {
        QLabel *target = KeypadRouteMode ? Label2[0] : Label2[2];
        const int limit = KeypadRouteMode ? RouteDigits : SectionDigits;
        target->setText(keypadAppend(target->text(), limit, index));
    } else if (index == 10) {
        KeypadRouteMode = true;
        Label2[0]->clear();
    } else if (index == 11) {
        KeypadRouteMode = false;
        Label2[2]->clear();
    }
}

void frmCtl::List2_Click(int)
{
    playS1(1);
}

void frmCtl::List3_Click(int)
{
    playS1(0);
}

void frmCtl::Frame1_DblClick(int index)
{
    if (index != 0 && index != 1)
        return;
    BackPanel = qint16(index);
    sendPanelBack(index);
}

void frmCtl::sendPanelBack(int index)
{
    Frame1[size_t(index)]->stackUnder(Frame1[size_t(1 - index)]);
    // Wholly covered, the panel sent back is hidden as well, so that it is not
    // laid out and painted until it comes to the front.
    Frame1[size_t(1 - index)]->show();
    Frame1[size_t(index)]->hide();
}

bool frmCtl::DispData(int row)
{
    const route::DataIo &data = m_s.data;
    if (row < 1 || row > route::FareTableRows)
        return false;
    const route::FareRecord &rec = data.row(row);

    const auto writes = cellWritesFor(rec, row);
    if (!writes) {
        routeError(OverflowText);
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
        writeCell(w.cell, w.value);

    drawSeirikenPreview(rec, row);
    QCoreApplication::processEvents();
    // A step, a route or 表示消去 that ran in the pending events has put its
    // own stop (or a blank) on the board since; its name stands.
    if (mine != m_boardWrites)
        return true;

    // The board keeps the options' 次は mode; the first stop is named without it.
    const controls::TsugiwaMode tsugiwa = m_s.options.tsugiwaMode();
    m_s.board.setTsugiwaMode(tsugiwa);
    showName(rec.Chimei, tsugiwaModeForRow(row, tsugiwa));
    if (m_remote)
        m_remote->stopShown(row, rec.Chimei);
    return true;
}

void frmCtl::Command2_Click(int index)
{
    const HandlerScope scope(*this);
    route::DataIo &data = m_s.data;
    const auto next = steppedRow(data.CurrentRow, data.RowCount, index == 1);
    if (!next)
        return;
    const route::FareRecord &rec = data.row(*next + 1);

    // A late-night fare that does not fit stops the step before anything moves.
    // The writes found here are the ones shown: a step sound, even a waited
    // one, holds the operator's input, so nothing can change them meanwhile.
    const auto writes = cellWritesFor(rec, *next + 1);
    if (!writes) {
        routeError(OverflowText);
        return;
    }
    data.CurrentRow = qint16(*next);

    const int column = m_s.options.soundColumnIndex() + 1;
    const qint16 flag = column >= 1 && column <= route::DataColumns ? rec.col(column) : 0;
    const StepSound field = stepSoundField(m_s.options.stepSoundAlways(), flag);
    if (field != StepSound::Silent)
        m_s.sound.PlaySoundFile(m_s.options.soundFile(int(field)), QStringLiteral("S2"), m_s.options.stepSoundSync(),
                                0);
    showStop(rec, data.CurrentRow + 1, *writes);
}

void frmCtl::Check1_Click()
{
    const HandlerScope scope(*this);
    if (Check1->isChecked()) {
        ++m_boardWrites;
        showName(QString());
        for (int i = 1; i <= route::FareCellCount; ++i)
            resetCell(i, false);
        m_s.board.stopClock();
        for (QWidget *w :
             {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]), static_cast<QWidget *>(Command2[0]),
              static_cast<QWidget *>(Command2[1]), static_cast<QWidget *>(grpK_Tape), static_cast<QWidget *>(Frame6)})
            w->setEnabled(false);
        return;
    }
    for (QWidget *w :
         {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]), static_cast<QWidget *>(Command2[0]),
          static_cast<QWidget *>(Command2[1]), static_cast<QWidget *>(Frame6)})
        w->setEnabled(true);
    if (m_s.board.clockVisible())
        m_s.board.startClock();
    grpK_Tape->setEnabled(m_tape.SpeechAvailable());
    DispData(m_s.data.CurrentRow + 1);
}

void frmCtl::HScroll1_Change(int index)
{
    Label1[size_t(index)]->setText(QString::number(HScroll1[size_t(index)]->barValue()));
    m_s.board.setScroll(HScroll1[0]->barValue(), HScroll1[1]->barValue());
}

Backlight frmCtl::backlight() const
{
    if (Option4[0]->isChecked())
        return Backlight::Off;
    return Option4[1]->isChecked() ? Backlight::On1 : Backlight::On2;
}

void frmCtl::Option4_Click(Backlight state)
{
    const HandlerScope scope(*this);
    if (state != Backlight::Off && state != Backlight::On1 && state != Backlight::On2)
        return;
    const QColor labelColor = m_s.options.labelColor(state);
    if (m_s.options.perStatePanels() && m_s.options.userPanel(state)) {
        const QString path = m_s.options.userPanelPath(state);
        if (board::FileExists(path)) {
            QImage picture;
            const int code = loadUserPanel(path, picture);
            if (code == 0)
                m_s.board.setPanelPicture(picture);
            else
                m_s.boxes.show(this, board::backlightErrorText(code), QStringLiteral("エラー"), host::MsgIcon::Error,
                               host::MsgButtons::Ok);
        }
    } else {
        m_s.board.setPanelPicture(m_s.board.builtinPanel(int(state)));
    }
    m_s.board.setLabelColor(labelColor);
}

int frmCtl::loadUserPanel(const QString &path, QImage &picture)
{
    // The start-up applies the backlight twice and every switch once more: a
    // picture whose file has not changed is decoded only once.
    const QFileInfo file(path);
    const UserPanel key{file.absoluteFilePath(), file.lastModified(), file.size(), {}};
    if (!m_userPanel.picture.isNull() && key.path == m_userPanel.path && key.modified == m_userPanel.modified
        && key.size == m_userPanel.size) {
        picture = m_userPanel.picture;
        return 0;
    }
    const int code = board::loadPanelPicture(path, picture);
    if (code == 0)
        m_userPanel = {key.path, key.modified, key.size, picture};
    return code;
}

void frmCtl::Command4_Click()
{
    const HandlerScope scope(*this);
    QWidget *boardWindow = m_s.board.window();
    if (boardWindow)
        boardWindow->setEnabled(false);
    setEnabled(false);
    m_s.options.showModal(this);
    if (boardWindow)
        boardWindow->setEnabled(true);
    setEnabled(true);
    // The name is drawn again with the new display settings; a cleared board
    // stays blank, with no name over its blank cells.
    ++m_boardWrites;
    showName(QString());
    const int row = m_s.data.CurrentRow + 1;
    if (!Check1->isChecked())
        showName(row >= 1 && row <= route::FareTableRows ? m_s.data.row(row).Chimei : QString());
}

QString frmCtl::versionText(const QString &model, int year)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("機種：") + model + crlf + QStringLiteral("バージョン：4.0.0  ServiceRelease 1") + crlf + crlf
        + QStringLiteral("配布：274 運賃表示器シミュレーター プロジェクト") + crlf
        + QStringLiteral("開発：274 の開発者 2025-%1").arg(year) + crlf;
}

void frmCtl::Command8_Click()
{
    const HandlerScope scope(*this);
    const QString model = host::executableBaseName();
    const QString text = versionText(model, QDate::currentDate().year());
    QWidget *boardWindow = m_s.board.window();
    if (boardWindow)
        boardWindow->setEnabled(false);
    if (versionBox)
        versionBox(this, 1, host::toCp932(text));
    if (boardWindow)
        boardWindow->setEnabled(true);
}

void frmCtl::cmdTapeNext_Click()
{
    const HandlerScope scope(*this);
    m_tape.TapeNext();
    if (m_tape.GetLinkFlag(m_tape.TapeIndex()) == 1)
        Command2_Click(1);
}

void frmCtl::cmdTapeBack_Click()
{
    const HandlerScope scope(*this);
    m_tape.TapeBack();
    if (m_tape.GetLinkFlag(m_tape.TapeIndex()) == 1)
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

void frmCtl::TapeHostImpl::setFrameEnabled(bool enabled)
{
    m_ctl.grpK_Tape->setEnabled(enabled);
}

void frmCtl::TapeHostImpl::setFrameCaption(const QString &text)
{
    m_ctl.grpK_Tape->setTitle(text);
}

void frmCtl::TapeHostImpl::setFrameToolTip(const QString &text)
{
    m_ctl.grpK_Tape->setToolTip(text);
}

void frmCtl::TapeHostImpl::enableButtons()
{
    for (QPushButton *b : {m_ctl.cmdTapeNext, m_ctl.cmdTapeBack, m_ctl.cmdTapeStop, m_ctl.cmdTapeSet})
        b->setEnabled(true);
}

QString frmCtl::TapeHostImpl::soundFile(int index) const
{
    return m_ctl.m_s.options.soundFile(index);
}

bool frmCtl::TapeHostImpl::preSoundAlways() const
{
    return m_ctl.m_s.options.preAnnounceSoundAlways();
}

bool frmCtl::TapeHostImpl::preSoundSync() const
{
    return m_ctl.m_s.options.preAnnounceSoundSync();
}

void frmCtl::TapeHostImpl::playSoundFile(const QString &path, const QString &channel, bool sync)
{
    m_ctl.m_s.sound.PlaySoundFile(path, channel, sync, 0);
}

std::unique_ptr<sound::SpeechEngine> frmCtl::TapeHostImpl::createSpeechEngine()
{
    return m_ctl.createSpeech ? m_ctl.createSpeech() : nullptr;
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    const HandlerScope scope(*this);
    if (m_exiting) {
        event->accept();
        return;
    }
    const auto answer =
        m_s.boxes.show(this, QStringLiteral("コルネアを終了しますか？"), QStringLiteral("コルネアの終了確認"),
                       host::MsgIcon::Question, host::MsgButtons::YesNo);
    if (answer != host::MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    m_exiting = true;
    event->accept();
    if (exitSequence)
        exitSequence();
}

void frmCtl::GetCtrlDataInfo(settings::ControlPanelState &state) const
{
    state.left = pos().x() * 15;
    state.top = pos().y() * 15;
    state.speed = HScroll1[0]->barValue();
    state.interval = HScroll1[1]->barValue();
    state.backPanel = BackPanel;
    state.previewOpen = Check4->isChecked() ? 1 : 0;
    state.lateNight = Check2->isChecked() ? 1 : 0;
}

settings::SettingsFailure frmCtl::SetCtrlDataInfo(const settings::ControlPanelState &state)
{
    using settings::SettingsFailure;
    move(state.left / 15, state.top / 15);
    for (int i = 0; i < 2; ++i) {
        const qint32 v = i == 0 ? state.speed : state.interval;
        if (v < -32768 || v > 32767)
            return SettingsFailure::Overflow;
        ReversedBar *bar = HScroll1[size_t(i)];
        if (v < bar->rightValue() || v > bar->leftValue())
            return SettingsFailure::InvalidValue;
        bar->setBarValue(v); // moves the bar only when the value differs
    }
    if (state.backPanel != 0 && state.backPanel != 1)
        return SettingsFailure::InvalidValue;
    BackPanel = state.backPanel;
    for (QAbstractButton *box : {static_cast<QAbstractButton *>(Check4), static_cast<QAbstractButton *>(Check2)}) {
        const qint16 flag = box == Check4 ? state.previewOpen : state.lateNight;
        if (flag != 0 && flag != 1)
            return SettingsFailure::InvalidValue;
        box->setChecked(flag == 1);
    }
    sendPanelBack(BackPanel);
    return SettingsFailure::NoFailure;
}

} // namespace panel
