#pragma once

#include "host/digitdialog.h"

#include <QList>

namespace host {

// For tests: records each call and answers with the scripted result and
// values (or leaves the values alone when none were scripted).
class ScriptedDigitDialogService : public DigitDialogService
{
public:
    struct Call
    {
        QWidget *owner;
        qint16 keta;
        qint16 zeroMode;
        qint16 shift;
        qint16 fillZero;
    };

    void script(int result)
    {
        m_result = result;
        m_hasValues = false;
    }
    void script(int result, qint16 zeroMode, qint16 shift, qint16 fillZero)
    {
        m_result = result;
        m_hasValues = true;
        m_values = {nullptr, 0, zeroMode, shift, fillZero};
    }
    int Call_dlg100(QWidget *owner, qint16 keta, qint16 &zeroMode, qint16 &shift, qint16 &fillZero) override;
    const QList<Call> &calls() const { return m_calls; }

private:
    QList<Call> m_calls;
    int m_result = 0;
    bool m_hasValues = false;
    Call m_values{};
};

} // namespace host
