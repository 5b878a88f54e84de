// The panel's block of the settings file: its place, the two scroll bars,
// the entry panel sent back, the ticket preview and 深夜料金.

#include "frmctl.h"

#include <QCheckBox>
#include <QPushButton>

namespace panel {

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
