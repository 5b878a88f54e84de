/*
 * Plays the digit settings dialog for a test without opening a window.
 */
#include "support/digitdialog.h"

namespace host {

int ScriptedDigitDialogService::Call_dlg100(QWidget *owner, qint16 keta, qint16 &zeroMode, qint16 &shift,
                                            qint16 &fillZero)
{
    // Copied before the references are overwritten, so calls() shows what the caller passed in.
    m_calls.append({owner, keta, zeroMode, shift, fillZero});
    if (m_hasValues) {
        zeroMode = m_values.zeroMode;
        shift = m_values.shift;
        fillZero = m_values.fillZero;
    }
    return m_result;
}

} // namespace host
