#pragma once

#include <QColor>

namespace host {

// Colours are stored as Windows colour values, 0x00BBGGRR (red in the low
// byte): in the settings file, the colour chooser and the saved layouts.
// Everywhere else they travel as QColor.
inline QColor fromWinColor(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

inline quint32 toWinColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace host
