#pragma once

#include "controls/modes.h"
#include "controls/value.h"

#include <QString>

#include <optional>

// The characters a digit cell shows for its value: the zero rules, zero fill,
// shift and the fit to the number of positions (桁). Pure code, shared by both
// digit controls.
namespace controls {

// A text that reads as a decimal number: optional spaces around it, an
// optional sign, digits, an optional point and fraction ("12", " -3 ", "0.5").
struct DecimalText
{
    bool negative = false;
    QString whole; // the digits before the point, at least "0"
    QString fraction;
};
std::optional<DecimalText> readDecimal(const QString &text);

bool readsAsNumber(const Value &v); // a number, or a text that reads as one
bool isZero(const Value &v); // 0, a text reading as 0 ("0", "00"), or unset
bool isMinusOne(const Value &v); // -1 or a text reading as -1
bool isBlank(const Value &v); // the empty text or unset; never a text of spaces

// The rules for 0, -1 and blank by ZeroMode (any other code changes nothing).
Value applyZeroMode(const Value &v, ZeroMode zeroMode);

// At least `width` whole digits with leading zeros, the fraction rounded
// half away from zero, a minus sign in front. Non-numeric values and a width
// of 0 or less leave the value as it is.
Value applyFillZero(const Value &v, int width);

// The value as text with `shift` spaces appended (moving it to the left).
QString applyShift(const Value &v, int shift);

struct DigitRules
{
    ZeroMode zeroMode = ZeroMode::ZeroBlank;
    int fillZero = 0;
    int shift = 0;

    bool operator==(const DigitRules &) const = default;
};

// Zero rule, zero fill and shift, in that order.
QString shapedText(const Value &v, const DigitRules &rules);

// Exactly `keta` characters: the rightmost ones, padded with spaces on the
// left. A keta of 0 or less gives the empty text.
QString fitToKeta(const QString &text, int keta);

// The rightmost `keta` characters, without padding.
QString rightmost(const QString &text, int keta);

// What K_DegitEm draws (always `keta` characters) and what K_Degit draws
// (at most `keta` characters, right-aligned when drawn).
inline QString emDisplayText(const Value &v, const DigitRules &rules, int keta)
{
    return fitToKeta(shapedText(v, rules), keta);
}
inline QString degitDisplayText(const Value &v, const DigitRules &rules, int keta)
{
    return rightmost(shapedText(v, rules), keta);
}

} // namespace controls
