#pragma once

// TEMPORARY: a plain frame standing in for the seven-segment preview until
// the digit controls are on main. It only keeps the three colours and
// fills itself with the background colour; it draws no digits.

#include <QFrame>

namespace settings {

class TemporaryDigitPreview : public QFrame
{
    Q_OBJECT
public:
    explicit TemporaryDigitPreview(QWidget *parent = nullptr);
    quint32 BackColor() const { return m_back; }
    quint32 BaseForeColor() const { return m_base; }
    quint32 DegitForeColor() const { return m_lit; }
    void setBackColor(quint32 c);
    void setBaseForeColor(quint32 c) { m_base = c; }
    void setDegitForeColor(quint32 c) { m_lit = c; }
    QSize sizeHint() const override { return {52, 20}; }

private:
    quint32 m_back = 0x808080;
    quint32 m_base = 0x969696;
    quint32 m_lit = 0x72D2F8;
};

using PreviewDigit = TemporaryDigitPreview;

} // namespace settings
