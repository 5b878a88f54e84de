/*
 * Pins down how a loosely typed value becomes the text of a digit display. The comparison tests
 * settle what counts as zero, minus one, blank or a number, for integers, reals, text and unset
 * values. The fare cell tests then combine these answers with the zero mode, zero filling and
 * shift, and cut or pad the result to keta characters. The clock tests use the same rules through
 * a second function that cuts but does not pad. Most behaviour is fixed by table rows alone, so a
 * changed rule usually shows up as several failing rows.
 */
#include "controls/displaytext.h"

#include <QTest>

using controls::DigitRules;
using controls::Value;

// Makes Value usable as a test column; addColumn and QFETCH need its metatype.
Q_DECLARE_METATYPE(controls::Value)

class TestDisplayText : public QObject
{
    Q_OBJECT
private slots:
    void comparisons_data();
    void comparisons();
    void fareCellText_data();
    void fareCellText();
    void clockText_data();
    void clockText();
};

void TestDisplayText::comparisons_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<bool>("minusOne");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("numeric");

    QTest::newRow("integer 0") << Value(0) << true << false << false << true;
    QTest::newRow("real 0") << Value(0.0) << true << false << false << true;
    QTest::newRow("text 0") << Value("0") << true << false << false << true;
    QTest::newRow("text 00") << Value("00") << true << false << false << true;
    // Numeric text is compared by its value, so spaces around it, a sign and extra zeros make no
    // difference.
    QTest::newRow("text spaced -0.0") << Value(" -0.0 ") << true << false << false << true;
    // Unset is both zero and blank yet does not read as a number, whereas empty text is blank but
    // not zero. Code that treats the two alike would break one of these rows.
    QTest::newRow("unset") << Value::unset() << true << false << true << false;
    QTest::newRow("empty text") << Value("") << false << false << true << false;
    QTest::newRow("one space") << Value(" ") << false << false << false << false;
    QTest::newRow("abc") << Value("abc") << false << false << false << false;
    QTest::newRow("integer -1") << Value(-1) << false << true << false << true;
    QTest::newRow("real -1") << Value(-1.0) << false << true << false << true;
    QTest::newRow("text -01.00") << Value("-01.00") << false << true << false << true;
    QTest::newRow("text 1") << Value("1") << false << false << false << true;
    QTest::newRow("text +.5") << Value("+.5") << false << false << false << true;
    QTest::newRow("text 5.") << Value("5.") << false << false << false << true;
    // The accepted number form is narrow: a sign must touch its digits, one point at most, at
    // least one digit, and no exponent.
    QTest::newRow("sign apart from digits") << Value("- 1") << false << false << false << false;
    QTest::newRow("exponent") << Value("1e3") << false << false << false << false;
    QTest::newRow("two points") << Value("1.2.3") << false << false << false << false;
    QTest::newRow("lone point") << Value(".") << false << false << false << false;
}

void TestDisplayText::comparisons()
{
    QFETCH(Value, value);
    // QTEST compares with the named column directly, so the four expected values need no QFETCH.
    QTEST(controls::isZero(value), "zero");
    QTEST(controls::isMinusOne(value), "minusOne");
    QTEST(controls::isBlank(value), "blank");
    QTEST(controls::readsAsNumber(value), "numeric");
}

void TestDisplayText::fareCellText_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("shown");

    QTest::newRow("5") << Value(5) << 0 << 0 << 0 << 3 << "  5";
    QTest::newRow("5 fill 3") << Value(5) << 0 << 3 << 0 << 3 << "005";
    QTest::newRow("5 fill 2") << Value(5) << 0 << 2 << 0 << 3 << " 05";
    QTest::newRow("5 shift 1") << Value(5) << 0 << 0 << 1 << 3 << " 5 ";
    // Filling comes before shifting: 5 becomes 05, then one space is added on the right, which
    // makes exactly three characters.
    QTest::newRow("5 shift 1 fill 2") << Value(5) << 0 << 2 << 1 << 3 << "05 ";
    QTest::newRow("5 shift 2") << Value(5) << 0 << 0 << 2 << 3 << "5  ";
    QTest::newRow("5 fill -1 is no fill") << Value(5) << 0 << -1 << 0 << 3 << "  5";
    QTest::newRow("1234 keeps its right end") << Value(1234) << 0 << 0 << 0 << 3 << "234";
    // The shift space takes part in the cut: \"120 \" has four characters and its last three are
    // \"20 \".
    QTest::newRow("120 shift 1 drops the 1") << Value(120) << 0 << 0 << 1 << 3 << "20 ";

    QTest::newRow("0 mode 0") << Value(0) << 0 << 0 << 0 << 3 << "   ";
    QTest::newRow("0 mode 1") << Value(0) << 1 << 0 << 0 << 3 << "  0";
    QTest::newRow("0 mode 1 fill 3") << Value(0) << 1 << 3 << 0 << 3 << "000";
    // A zero blanked by its mode is not filled again, otherwise 000 would appear where nothing
    // should.
    QTest::newRow("0 mode 0 fill 3 stays blank") << Value(0) << 0 << 3 << 0 << 3 << "   ";
    QTest::newRow("0 mode 2") << Value(0) << 2 << 0 << 0 << 3 << "   ";
    QTest::newRow("0 mode 3") << Value(0) << 3 << 0 << 0 << 3 << "  0";
    // A mode outside 0 to 3 applies no replacement, so the value is shown as it is.
    QTest::newRow("0 mode -3 has no rule") << Value(0) << -3 << 0 << 0 << 3 << "  0";
    QTest::newRow("0 mode 5 has no rule") << Value(0) << 5 << 0 << 0 << 3 << "  0";

    QTest::newRow("-1 mode 0") << Value(-1) << 0 << 0 << 0 << 3 << " -1";
    QTest::newRow("-1 mode 1") << Value(-1) << 1 << 0 << 0 << 3 << " -1";
    // Modes 2 and 3 show −1 as 0, although mode 2 blanks a real zero; the replacement must
    // therefore not go through the zero rule again.
    QTest::newRow("-1 mode 2") << Value(-1) << 2 << 0 << 0 << 3 << "  0";
    QTest::newRow("-1 mode 3") << Value(-1) << 3 << 0 << 0 << 3 << "  0";
    QTest::newRow("text -1 mode 2") << Value("-1") << 2 << 0 << 0 << 3 << "  0";

    QTest::newRow("empty mode 0") << Value("") << 0 << 0 << 0 << 3 << "   ";
    // Modes 1 and 3 turn blank values into 0, and that 0 can be filled like any other, as the next
    // row shows.
    QTest::newRow("empty mode 1") << Value("") << 1 << 0 << 0 << 3 << "  0";
    QTest::newRow("empty mode 1 fill 3") << Value("") << 1 << 3 << 0 << 3 << "000";
    QTest::newRow("empty mode 2") << Value("") << 2 << 0 << 0 << 3 << "   ";
    QTest::newRow("empty mode 3") << Value("") << 3 << 0 << 0 << 3 << "  0";
    QTest::newRow("unset mode 1") << Value::unset() << 1 << 0 << 0 << 3 << "  0";
    QTest::newRow("unset mode 2") << Value::unset() << 2 << 0 << 0 << 3 << "   ";
    QTest::newRow("unset mode -3") << Value::unset() << -3 << 0 << 0 << 3 << "   ";

    for (int mode = 0; mode < 4; ++mode) {
        // A single space is neither blank nor zero, so no mode may turn it into 0.
        QTest::addRow("space mode %d", mode) << Value(" ") << mode << 0 << 0 << 3 << "   ";
        // Fill is set to 3 here to show that text which is no number passes through filling
        // unchanged.
        QTest::addRow("abc mode %d", mode) << Value("abc") << mode << 3 << 0 << 3 << "abc";
    }
    QTest::newRow("text 0 mode 0") << Value("0") << 0 << 0 << 0 << 3 << "   ";
    QTest::newRow("text 0 mode 1") << Value("0") << 1 << 0 << 0 << 3 << "  0";
    QTest::newRow("text 00 mode 2") << Value("00") << 2 << 0 << 0 << 3 << "   ";
    // Mode 3 writes a fresh 0 in place of the text 00, while mode −1 below keeps both digits.
    QTest::newRow("text 00 mode 3") << Value("00") << 3 << 0 << 0 << 3 << "  0";
    QTest::newRow("text 00 mode -1 as written") << Value("00") << -1 << 0 << 0 << 3 << " 00";

    // Fill counts digits only, and the sign is added in front: three digits and a sign need four
    // characters. With room for three, the cut from the left drops the sign.
    QTest::newRow("-5 fill 3 keta 4") << Value(-5) << 0 << 3 << 0 << 4 << "-005";
    QTest::newRow("-5 fill 3 loses its sign in 3") << Value(-5) << 0 << 3 << 0 << 3 << "005";
    QTest::newRow("text 7 fill 3") << Value("7") << 0 << 3 << 0 << 3 << "007";
    QTest::newRow("text spaced 7 unfilled") << Value(" 7") << 0 << 0 << 0 << 3 << "  7";
    // Filling also rounds to a whole number, with halves going away from zero: 12.5 gives 13 and
    // −2.5 gives −3.
    QTest::newRow("12.5 rounds up") << Value(12.5) << 0 << 3 << 0 << 3 << "013";
    QTest::newRow("-2.5 rounds away from 0") << Value(-2.5) << 0 << 2 << 0 << 3 << "-03";
    QTest::newRow("2.4 rounds down") << Value(2.4) << 0 << 1 << 0 << 3 << "  2";
    QTest::newRow("text 9.5 carries") << Value("9.5") << 0 << 1 << 0 << 3 << " 10";
    QTest::newRow("text -0.4 keeps its sign") << Value("-0.4") << 0 << 2 << 0 << 3 << "-00";
    // The sign comes from the value before rounding: −0.4 becomes 0 but still shows −00. A true
    // zero, as in the next rows, has no sign.
    QTest::newRow("-0.4 keeps its sign") << Value(-0.4) << 0 << 2 << 0 << 3 << "-00";
    // Mode −1 is needed here, since mode 0 would blank the zero before its sign could be seen.
    QTest::newRow("-0.0 has no sign") << Value(-0.0) << -1 << 2 << 0 << 3 << " 00";
    QTest::newRow("text -0 has no sign") << Value("-0") << -1 << 2 << 0 << 3 << " 00";
    // Without filling there is no rounding, so the fraction stays.
    QTest::newRow("1.5 unfilled") << Value(1.5) << 0 << 0 << 0 << 3 << "1.5";
    // Twenty digits are more than a double can hold, so a result exact to the last digit rules out
    // rounding by way of one. Width 21 adds the leading space.
    QTest::newRow("long text filled exactly")
        << Value("12345678901234567890.5") << 0 << 1 << 0 << 21 << " 12345678901234567891";
    QTest::newRow("keta 0") << Value(5) << 0 << 0 << 0 << 0 << "";
    // A width of zero or less gives empty text instead of an error.
    QTest::newRow("keta -2") << Value(5) << 0 << 0 << 0 << -2 << "";
}

void TestDisplayText::fareCellText()
{
    QFETCH(Value, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(int, keta);
    QTEST(controls::emDisplayText(value, DigitRules{controls::ZeroMode(zeroMode), fillZero, shift}, keta), "shown");
}

void TestDisplayText::clockText_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("shown");

    // Unlike a fare cell, the clock text is not padded on the left to its width of 2.
    QTest::newRow("short stays short") << Value(5) << 0 << "5";
    QTest::newRow("shift keeps its spaces") << Value(5) << 1 << "5 ";
    // The cut works as in the fare cell: the last two characters of 1234 remain.
    QTest::newRow("long keeps its right end") << Value(1234) << 0 << "34";
    QTest::newRow("zero is empty") << Value(0) << 0 << "";
}

void TestDisplayText::clockText()
{
    QFETCH(Value, value);
    QFETCH(int, shift);
    QTEST(controls::degitDisplayText(value, DigitRules{controls::ZeroMode::ZeroBlank, 0, shift}, 2), "shown");
}

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
