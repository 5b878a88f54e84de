#pragma once

#include <QColor>

namespace board {

// Colours are held as Windows values 0x00BBGGRR (red in the low byte).
inline QColor WinColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 WinColorValue(const QColor &c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

} // namespace board
