// Route setting: the two entry panels (the lists and the keypad), リセット
// with its lamp test, and the route set once more after its data changed.

#include "frmctl.h"

#include "host/pause.h"
#include "panel/routeentry.h"
#include "panel/steplogic.h"
#include "route/dataio.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <optional>

namespace panel {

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
    if (!loadRoute(routeNo, sectionNo))
        return;
    lampTest();

    // 表示消去 pressed while the lamps were lit: the board stays blank and the
    // steps locked until it is released, which shows the stop.
    const bool cleared = Check1->isChecked();
    for (int i = 1; i <= route::FareCellCount; ++i) {
        if (cleared)
            m_shown.resetCell(i, false);
        else
            m_shown.writeCell(i, 0);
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
        m_shown.showName(QString());
        return;
    }
    DispData(m_s.data.CurrentRow + 1);
}

bool frmCtl::loadRoute(const QString &routeNo, qint16 sectionNo)
{
    route::DataIo &routeData = m_s.data;
    // A refused route leaves the route on the board as it was: its 系統 and
    // 区間 too, or the next step would mix the old fares with the new numbers;
    // and its announcements with their buttons.
    const route::DataIo::RouteState before = routeData.saveRoute();
    const TapeFrame::Saved tapeBefore = m_tapeFrame.save();
    routeData.RouteNo = routeNo;
    routeData.SectionNo = sectionNo;
    m_tape.LoadTapeData(m_s.options.tapeFolder(), route::routeFileStem(routeData.RouteNo));
    std::optional<QString> refusal;
    if (const route::FareLoad load =
            routeData.LoadFareFile(route::fareFilePath(m_s.options.fareFolder(), routeData.RouteNo));
        !load) {
        refusal = load.message;
    } else {
        // The first stop's late-night fares must fit before the board is touched.
        StopRules rules = m_s.options.stopRules();
        rules.lateNight = Check2->isChecked();
        if (!stopCellWrites(routeData.row(routeData.CurrentRow + 1), routeData.CurrentRow + 1, routeData.SectionNo,
                            routeData.RouteNo, rules))
            refusal = overflowText();
    }
    if (!refusal)
        return true;
    routeData.restoreRoute(before);
    m_tapeFrame.restore(tapeBefore);
    routeError(*refusal);
    return false;
}

void frmCtl::lampTest()
{
    // The notice stands on the strip, without 次は, during the lamp test.
    ++m_boardWrites;
    m_shown.showName(QStringLiteral("系統設定"), controls::TsugiwaMode::None);

    for (int i = 1; i <= route::FareCellCount; ++i)
        m_shown.resetCell(i, true);
    QCoreApplication::processEvents();
    m_s.pause.pause(3000);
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

} // namespace panel
