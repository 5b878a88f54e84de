/*
 * Checks the conversion between Qt strings and code page 932 bytes, and the functions that count
 * and cut text by those bytes. Most tests run over a table of rows, given by the _data method of
 * the same name. Text that fits must come through both directions unchanged; text that does not
 * fit is written as "?" or as a look-alike, and fitsCp932 and cp932Changes must report it. The
 * last test only looks at the name of the operating system.
 */
#include "host/cp932.h"
#include "host/osinfo.h"

#include <QTest>

class TestCp932 : public QObject
{
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void badBytes_data();
    void badBytes();
    void unmappable();
    void longTextsAsTheirCharacters();
    void lookalikes_data();
    void lookalikes();
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
    void osInfo();
};

void TestCp932::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("abc") << QByteArray("abc");
    QTest::newRow("kanji") << QStringLiteral("市役所前") << QByteArray("\x8E\x73\x96\xF0\x8F\x8A\x91\x4F");
    // Half-width kana take one byte each, unlike the kanji above with two.
    QTest::newRow("half-width kana") << QStringLiteral("ｱｲｳ") << QByteArray("\xB1\xB2\xB3");
    // The characters here are the full-width tilde and the full-width hyphen-minus, the ones these
    // bytes read back as. The true wave dash and minus sign are among the look-alikes further
    // down.
    QTest::newRow("wave dash and minus") << QStringLiteral("～－") << QByteArray("\x81\x60\x81\x7C");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCp932::conversion()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(host::toCp932(text), bytes);
    QCOMPARE(host::fromCp932(bytes), text);
    QVERIFY(host::fitsCp932(text));
}

void TestCp932::badBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // A lead byte needs a second byte. At the end of the text there is none, so it becomes one
    // replacement mark and the A before it stays.
    QTest::newRow("lone lead byte at the end") << QByteArray("A\x8E") << QStringLiteral("A\uFFFD");
    // A line feed cannot be a second byte, so only the lead byte is lost and the line break stays.
    // The literal is split because B is a hex digit: "\x0AB" would be read as a single escape.
    QTest::newRow("lead byte before ascii") << QByteArray("\x81"
                                                          "\x0A"
                                                          "B")
                                            << QStringLiteral("\uFFFD\nB");
    // Split for the same reason: C is a hex digit too and would join the escape.
    QTest::newRow("undefined byte") << QByteArray("\xFD"
                                                  "C")
                                    << QStringLiteral("\uFFFDC");
}

void TestCp932::badBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(host::fromCp932(bytes), text);
}

void TestCp932::unmappable()
{
    // Code page 932 has neither an accented Latin letter nor an emoji.
    const QString text = QStringLiteral("é駅😀");
    QVERIFY(!host::fitsCp932(text));
    // The emoji is two UTF-16 units but one character, so it gives one "?" and not two.
    QCOMPARE(host::toCp932(text), QByteArray("?\x89\x77?"));
    // The changed characters are listed as whole code points, in the order of the text; 駅 fits and
    // is left out.
    QCOMPARE(host::cp932Changes(text), (QList<char32_t>{U'é', U'😀'}));
}

// The converter writes these as a look-alike that reads back as another
// character, so they do not fit.
void TestCp932::longTextsAsTheirCharacters()
{
    // A long text is written in pieces: it must give the bytes of its
    // characters one by one, whatever falls on a piece's edge (a pair of
    // surrogates, a character code page 932 cannot hold, ASCII, U+FFFD).
    QString text;
    QByteArray expected;
    const QString parts[] = {QStringLiteral("運"), QStringLiteral("ｶ"),          QStringLiteral("\\"),
                             QStringLiteral("~"),  QStringLiteral("\U0001F68C"), QStringLiteral("\uFFFD"),
                             QStringLiteral("é"),  QStringLiteral("賃")};
    for (int i = 0; i < 3000; ++i) {
        // The factor 7 shares no divisor with the 8 parts, so the steps visit all of them, and i /
        // 13 shifts the pattern every 13 steps. For i = 12 the index is 84 % 8 = 4, and for i = 13
        // it is (91 + 1) % 8 = 4 again, so the same part also meets itself.
        const QString &part = parts[(i * 7 + i / 13) % std::size(parts)];
        text += part;
        // Each part is a single character converted alone, where no piece's edge can fall inside a
        // text.
        expected += host::toCp932(part);
    }
    QCOMPARE(host::toCp932(text), expected);
    // ASCII keeps its byte values, the backslash and the tilde too. NUL is not covered, as the
    // loop starts at 1.
    for (int c = 1; c < 0x80; ++c)
        QCOMPARE(host::toCp932(QString(QChar(c))), QByteArray(1, char(c)));
    QCOMPARE(host::toCp932(QStringLiteral("\uFFFD")), QByteArray("?"));
}

void TestCp932::lookalikes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");
    // The second column is what is read back, not what was written: the yen sign is stored as the
    // byte of the backslash and returns as one.
    QTest::newRow("yen") << QStringLiteral("¥") << QStringLiteral("\\");
    QTest::newRow("overline") << QStringLiteral("‾") << QStringLiteral("~");
    QTest::newRow("wave dash") << QStringLiteral("〜") << QStringLiteral("～");
    QTest::newRow("em dash") << QStringLiteral("—") << QStringLiteral("―");
    QTest::newRow("minus sign") << QStringLiteral("−") << QStringLiteral("－");
    QTest::newRow("cent") << QStringLiteral("¢") << QStringLiteral("￠");
    QTest::newRow("pound") << QStringLiteral("£") << QStringLiteral("￡");
    QTest::newRow("not sign") << QStringLiteral("¬") << QStringLiteral("￢");
    QTest::newRow("double bar") << QStringLiteral("‖") << QStringLiteral("∥");
}

void TestCp932::lookalikes()
{
    QFETCH(QString, text);
    QFETCH(QString, back);
    QCOMPARE(host::fromCp932(host::toCp932(text)), back);
    QVERIFY(!host::fitsCp932(text));
    // Characters that fit, put in front, must not hide the one that does not.
    QVERIFY(!host::fitsCp932(QStringLiteral("駅前") + text));
    // The text holds the look-alike twice, yet it is reported once. It is compared as a code
    // point, the form the function returns.
    QCOMPARE(host::cp932Changes(QStringLiteral("駅") + text + text), QList<char32_t>{char32_t(text.toUcs4().first())});
    // The character that comes back fits, so writing it again changes nothing more.
    QVERIFY(host::fitsCp932(back));
}

void TestCp932::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("abc") << 3;
    QTest::newRow("three full-width") << QStringLiteral("市役所") << 6;
    // One byte for A, two for 市 and one for the half-width ｱ make 4.
    QTest::newRow("mixed") << QStringLiteral("A市ｱ") << 4;
}

void TestCp932::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(host::LenB_ASCII(text), bytes);
}

void TestCp932::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("piece");
    // Four kanji of two bytes each, so the text is 8 bytes long. Positions count bytes and start
    // at 1.
    const QString name = QStringLiteral("市役所前");
    QTest::newRow("first character") << name << 1 << 2 << QStringLiteral("市");
    QTest::newRow("middle two") << name << 3 << 4 << QStringLiteral("役所");
    // Only bytes 7 and 8 are left, so a count of 10 gives those two and no error.
    QTest::newRow("fewer left") << name << 7 << 10 << QStringLiteral("前");
    // 前 is 91 4F. Byte 8 is the 4F alone, which reads as the letter O.
    QTest::newRow("last byte alone") << name << 8 << 2 << QStringLiteral("O");
    QTest::newRow("past the end") << name << 9 << 2 << QString();
    QTest::newRow("count zero") << name << 1 << 0 << QString();
    // 市 is 8E 73 and 役 96 F0: the trail byte reads as 's', the cut lead byte
    // as a replacement mark.
    QTest::newRow("split double-byte") << name << 2 << 2 << QStringLiteral("s\uFFFD");
    // Byte 1 is the A and byte 2 the lead byte of 市, whose second byte falls outside the count.
    QTest::newRow("ascii then half a kanji") << QStringLiteral("A市") << 1 << 2 << QStringLiteral("A\uFFFD");
}

void TestCp932::midB()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, count);
    QFETCH(QString, piece);
    QCOMPARE(host::MidB_ASCII(text, pos, count), piece);
}

void TestCp932::osInfo()
{
    const QString os = host::GetOsInfo();
    QVERIFY(!os.isEmpty());
    // The name must not be this one fixed text.
    QVERIFY(os != QLatin1String("Windows Vista"));
}

// Nothing here needs a display, so the application is created without a GUI.
QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
