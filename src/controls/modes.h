#pragma once

#include <QObject>

// The mode codes of the board's controls. The settings file, the saved
// layouts and the options dialog's lists keep them as 16-bit numbers, and
// each code keeps its number here. A number outside the named codes is still
// a value of its type: each control says what it makes of one.
namespace controls {
Q_NAMESPACE

// How a digit cell shows 0, −1 (no fare) and a blank value.
enum class ZeroMode : qint16 {
    ZeroBlank = 0, // 0 and blank show blank, −1 as −1
    ZeroShown = 1, // 0 and blank show 0, −1 as −1
    MinusOneAsZero = 2, // 0 and blank show blank, −1 as 0
    AllAsZero = 3, // 0, −1 and blank show 0
};
Q_ENUM_NS(ZeroMode)

// The digit font: "K_DegitA", "K_DegitB" or "K_DegitC"; any other code draws in A.
enum class DegitStyle : qint16 {
    FaceA = 0,
    FaceB = 1,
    FaceC = 2,
};
Q_ENUM_NS(DegitStyle)

// 次は in front of the stop name.
enum class TsugiwaMode : qint16 {
    None = 0,
    SmallHa = 1, // は smaller than 次, on its line
    LargeHa = 2, // は as large as 次
};
Q_ENUM_NS(TsugiwaMode)

// The font of the stop name's characters.
enum class FontMode : qint16 {
    Gothic = 0,
    Mincho = 1,
    KanjiGothic = 2, // kanji Gothic, the rest Mincho
    KanjiMincho = 3, // kanji Mincho, the rest Gothic
    AlphanumericGothic = 4, // full-width digits and letters Gothic, the rest Mincho
};
Q_ENUM_NS(FontMode)

// The fonts of 次 and は.
enum class TsugiwaFontMode : qint16 {
    AllGothic = 0,
    HaMincho = 1, // 次 Gothic, は Mincho
    AllMincho = 2,
    HaGothic = 3, // 次 Mincho, は Gothic
};
Q_ENUM_NS(TsugiwaFontMode)

} // namespace controls
