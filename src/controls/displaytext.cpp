/*
 * Turns a control's value into the string its digit positions show. shapedText passes the value
 * through three steps: the zero mode may replace it with 0 or an empty text, the zero fill rounds
 * and pads it, and the shift appends blanks. fitToKeta and rightmost cut a text to a digit count
 * from its right end. Texts are judged and rounded as digit strings through readDecimal, so their
 * length is not bound by a numeric type.
 */
#include "displaytext.h"

#include <cmath>

namespace controls {

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// ASCII digits only, unlike QChar::isDigit: incremented compares with '9' and steps by character
// code.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True for an empty string, which lets a number without a fraction pass as zero.
bool allZeros(const QString &digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Adds one to a string of decimal digits ("199" gives "200").
QString incremented(QString digits)
{
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // Every digit was a 9 and the carry is left over: "99" has become "00" and gives "100".
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    return digits;
}

QString withoutLeadingZeros(const QString &digits)
{
    int i = 0;
    // Stops before the last digit, so "000" gives "0".
    while (i + 1 < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// `negative` is the sign of the value before rounding: -0.4 filled to two
// digits is -00, as the fill pattern puts the sign of every negative number.
QString zeroFilled(bool negative, const QString &digits, int width)
{
    QString whole = withoutLeadingZeros(digits);
    if (whole.size() < width)
        whole = QString(width - whole.size(), QLatin1Char('0')) + whole;
    if (negative)
        whole.prepend(QLatin1Char('-'));
    return whole;
}

} // namespace

// Takes one optional sign, digits and at most one point, with blanks allowed only around the
// whole: " -.5 " gives negative, "0" and "5". Exponents and a lone "." are refused.
std::optional<DecimalText> readDecimal(const QString &text)
{
    int b = 0;
    int e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    DecimalText d;
    if (b < e && (text[b] == QLatin1Char('+') || text[b] == QLatin1Char('-'))) {
        d.negative = text[b] == QLatin1Char('-');
        ++b;
    }
    int i = b;
    while (i < e && isDigit(text[i]))
        ++i;
    d.whole = text.mid(b, i - b);
    if (i < e && text[i] == QLatin1Char('.')) {
        const int f = ++i;
        while (i < e && isDigit(text[i]))
            ++i;
        d.fraction = text.mid(f, i - f);
    }
    if (i != e || (d.whole.isEmpty() && d.fraction.isEmpty()))
        return std::nullopt;
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

bool readsAsNumber(const Value &v)
{
    if (v.isNumber())
        return true;
    return v.isText() && readDecimal(v.text()).has_value();
}

// An unset value counts as zero but an empty text does not, hence the separate isBlank tests in
// applyZeroMode.
bool isZero(const Value &v)
{
    if (v.isUnset())
        return true;
    if (v.isNumber())
        return v.real() == 0.0;
    const auto d = readDecimal(v.text());
    return d && allZeros(d->whole) && allZeros(d->fraction);
}

bool isMinusOne(const Value &v)
{
    if (v.kind() == Value::Kind::Integer)
        return v.integer() == -1;
    if (v.kind() == Value::Kind::Real)
        return v.real() == -1.0;
    const auto d = readDecimal(v.text());
    return d && d->negative && withoutLeadingZeros(d->whole) == QLatin1String("1") && allZeros(d->fraction);
}

bool isBlank(const Value &v)
{
    return v.isUnset() || (v.isText() && v.text().isEmpty());
}

Value applyZeroMode(const Value &v, ZeroMode zeroMode)
{
    switch (zeroMode) {
    case ZeroMode::ZeroBlank:
        if (isZero(v) || isBlank(v))
            return Value(QString());
        break;
    case ZeroMode::ZeroShown:
        if (isZero(v) || isBlank(v))
            return Value(0);
        break;
    case ZeroMode::MinusOneAsZero:
        if (isMinusOne(v))
            return Value(0);
        if (isZero(v))
            return Value(QString());
        break;
    case ZeroMode::AllAsZero:
        if (isMinusOne(v) || isZero(v) || isBlank(v))
            return Value(0);
        break;
    // Codes outside the four can arrive from a layout and leave the value as it is.
    default:
        break;
    }
    return v;
}

// The width counts digits without the sign: -5 at width 3 gives "-005". An empty text is no
// number, so a blanked zero stays blank.
Value applyFillZero(const Value &v, int width)
{
    if (width <= 0)
        return v;
    switch (v.kind()) {
    case Value::Kind::Integer: {
        const qint64 n = v.integer();
        // Negated as unsigned, since the lowest qint64 has no positive counterpart.
        const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
        return Value(zeroFilled(n < 0, QString::number(magnitude), width));
    }
    case Value::Kind::Real: {
        const double x = v.real();
        if (!std::isfinite(x))
            return v;
        const double r = std::round(x); // half away from zero
        return Value(zeroFilled(x < 0, QString::number(std::fabs(r), 'f', 0), width));
    }
    case Value::Kind::Text: {
        const auto d = readDecimal(v.text());
        if (!d)
            return v;
        QString whole = d->whole;
        // "-0" and "-0.00" read as zero, which has no sign.
        const bool negative = d->negative && !(allZeros(d->whole) && allZeros(d->fraction));
        // The first fraction digit alone decides: "2.49" gives 2, "-9.5" gives -10.
        if (!d->fraction.isEmpty() && d->fraction[0] >= QLatin1Char('5'))
            whole = incremented(whole);
        return Value(zeroFilled(negative, whole, width));
    }
    case Value::Kind::Unset:
        break;
    }
    return v;
}

QString applyShift(const Value &v, int shift)
{
    QString s = v.toString();
    if (shift >= 1)
        s += QString(shift, QLatin1Char(' '));
    return s;
}

// The zero mode must see the unrounded value: 0.4 with a fill of 2 shows "00" even under
// ZeroBlank, while filling first would blank it.
QString shapedText(const Value &v, const DigitRules &rules)
{
    const Value zeroed = applyZeroMode(v, rules.zeroMode);
    const Value filled = applyFillZero(zeroed, rules.fillZero);
    return applyShift(filled, rules.shift);
}

QString fitToKeta(const QString &text, int keta)
{
    if (keta <= 0)
        return QString();
    if (text.size() >= keta)
        return text.right(keta);
    return QString(keta - text.size(), QLatin1Char(' ')) + text;
}

QString rightmost(const QString &text, int keta)
{
    // QString::right returns the whole text for a negative count.
    if (keta <= 0)
        return QString();
    return text.right(keta);
}

} // namespace controls
