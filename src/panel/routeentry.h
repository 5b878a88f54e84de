#pragma once

#include <QList>
#include <QString>

namespace panel {

inline constexpr int RouteDigits = 5; // 系統
inline constexpr int SectionDigits = 3; // 区間

// A digit key on the keypad: the read-out takes one more digit unless it is
// already full.
QString keypadAppend(const QString &readOut, int limit, int digit);

// The digit lists joined from left to right; a list without a selection
// (index −1) adds nothing.
QString joinListDigits(const QList<int> &selectedIndexes);

// The 区間 as entered: its numeric value, 0 or empty counting as section 1,
// and anything past the fare table as its last section (300).
qint16 sectionFromText(const QString &text);

} // namespace panel
