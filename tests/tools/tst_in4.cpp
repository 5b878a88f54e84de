// The in4 tool: every field of a settings file by name, a file written from
// its text and back, and files or texts that are not settings refused with a
// message.

#include "settingsfile/mdliniioex.h"
#include "support/process.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

using Run = support::ProcessResult;

// Runs the tool as a process of its own, so a test sees what a shell would: the exit code, stdout
// and stderr, each apart. IN4_PATH must be a string literal, since QStringLiteral takes nothing
// else.
Run in4(const QStringList &args)
{
    return support::runProgram(QStringLiteral(IN4_PATH), args);
}

// Three fields are set so that the tests can find them again: the first text of the file, a number
// in the middle, and the last field of the last cell. The explicit length 4 counts bytes in code
// page 932, not characters.
QByteArray settingsFile()
{
    settings::SettingsImage m;
    m.folders.fareFolder = QByteArray("\x89\x5e\x92\xc0", 4); // 運賃
    m.control.speed = 1234;
    m.cells[23].fillZero = 2;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    settings::writeSettings(b, m);
    return b.data();
}

} // namespace

// The tests share one temporary folder, so each file name stands for one file that a later write()
// replaces. Fields are set through the settings library and then looked for in the tool's text,
// which ties each struct member to the name the tool gives it: control.speed is HScroll1(0),
// control.interval is HScroll1(1).
class TstIn4 : public QObject
{
    Q_OBJECT
private slots:
    void dumpsEveryField();
    void refuses_data();
    void refuses();
    void textMakesTheSameFile();
    void makeRefuses_data();
    void makeRefuses();

private:
    // The file is closed when f goes out of scope, before the caller gets the path, so the tool
    // started next reads all the bytes.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

void TstIn4::dumpsEveryField()
{
    // The two bytes "zz" stand after a complete file: they have to be reported, yet the dump still
    // succeeds.
    const Run r = in4({QStringLiteral("dump"), write(QStringLiteral("274.in4"), settingsFile() + "zz")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A heading for each of the 11 blocks, 164 fields, and the line about the bytes left over.
    // Empty lines were skipped in the split.
    QCOMPARE(lines.size(), 11 + 164 + 1);
    // lines[0] is the heading of block 1, so the first field comes second, at offset 0. The [4] is
    // the text's length in bytes, though it shows as two characters.
    QCOMPARE(lines[1], QStringLiteral("     0 Text2(0) [4] \"運賃\""));
    QVERIFY(lines.contains(QStringLiteral("   154 HScroll1(0) 1234 (0x000004d2)")));
    QCOMPARE(lines.last(), QStringLiteral("   396 (2 bytes after block 11, ignored)"));
    // cells[23] counts from 0, Degit(24) from 1. The field starts at 394 and takes two bytes, so
    // the settings end at 396, where the line after it places the extra bytes.
    QCOMPARE(lines[lines.size() - 2], QStringLiteral("   394 Degit(24).FillZero 2"));
    QVERIFY(r.err.contains(QStringLiteral("2 bytes after block 11")));
}

void TstIn4::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QByteArray good = settingsFile();
    QByteArray otherCount = good;
    // The file is 396 bytes long, so this is offset 250, the low byte of block 10's count. After
    // the two bytes of the count come 24 cells of 6 bytes: 2 + 144 = 146. A change in the cell's
    // layout moves this offset.
    otherCount[good.size() - 146] = 3;
    QTest::newRow("no such file") << QStringList{"dump", m_dir.filePath("none.in4")} << "no such file";
    QTest::newRow("empty") << QStringList{"dump", write("empty.in4", {})}
                           << "not a settings file: its 0 bytes end at block 1 Text2(0)";
    QTest::newRow("cut in a string") << QStringList{"dump", write("cut.in4", good.left(4))}
                                     << "not a settings file: its 4 bytes end at block 1 Text2(0)";
    // Bytes of 0xff give the first text a length that 300 bytes cannot satisfy, so reading ends at
    // the very first field.
    QTest::newRow("a picture") << QStringList{"dump", write("picture.in4", QByteArray(300, '\xff'))}
                               << "not a settings file: its 300 bytes end at block 1 Text2(0)";
    QTest::newRow("block 10 not 24") << QStringList{"dump", write("count.in4", otherCount)}
                                     << "block 10 holds 3, not 24";
    QTest::newRow("no command") << QStringList{} << "usage: in4 dump FILE.in4";
}

void TstIn4::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = in4(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refusal leaves stdout empty, so a script never takes half a dump for a whole one.
    QVERIFY(r.out.isEmpty());
}

void TstIn4::textMakesTheSameFile()
{
    // Every field away from 0, a text in code page 932 and a colour above 0x7fffffff among them.
    settings::SettingsImage m;
    m.folders.fareFolder = QByteArray("\x89\x5e\x92\xc0", 4); // 運賃
    // The cast keeps the bits but makes the number negative; the text must still show it as
    // 0xfedcba98.
    m.panel.labelColor[1] = qint32(0xfedcba98);
    m.sound.preFlagFile[2] = "sounds/tape3.wav";
    // A line break, a quote, a backslash, and single bytes that code page 932
    // gives no character: each comes back as the byte it was.
    m.folders.tapeFolder = QByteArray("a\nb\"c\\d\x80\xa0\xfd\xfe\xff\x81", 13);
    m.control.interval = -5;
    m.cells[23].fillZero = 2;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    settings::writeSettings(b, m);
    const QString original = write(QStringLiteral("original.in4"), b.data());

    const Run text = in4({QStringLiteral("text"), original});
    QCOMPARE(text.exitCode, 0);
    // The line breaks on both sides pin the whole line, so nothing may stand before the name or
    // after the value.
    QVERIFY(text.out.contains(QStringLiteral("\nText2(0) \"運賃\"\n")));
    QVERIFY(text.out.contains(QStringLiteral("\nCommand5(1) 0xfedcba98\n")));
    QVERIFY(text.out.contains(QStringLiteral("\nHScroll1(1) -5\n")));
    QVERIFY(text.out.contains(QStringLiteral("\nText2(1) \"a\\nb\\\"c\\\\d\\x80\\xa0\\xfd\\xfe\\xff\\x81\"\n")));
    // Reordered and commented, it still makes the same bytes.
    QStringList lines = text.out.split(QLatin1Char('\n'));
    // Fields are found by name, so their order in the text must not matter.
    std::reverse(lines.begin(), lines.end());
    for (QString &line : lines)
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            line += QStringLiteral("  # a # comment");
    const QString source = write(QStringLiteral("source.txt"), lines.join(QLatin1Char('\n')).toUtf8());
    const QString made = m_dir.filePath(QStringLiteral("made.in4"));
    const Run make = in4({QStringLiteral("make"), source, made});
    QVERIFY2(make.exitCode == 0, qPrintable(make.err));
    QFile f(made);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared as spaced hex, so that a failure shows which byte differs.
    QCOMPARE(f.readAll().toHex(' '), b.data().toHex(' '));
}

void TstIn4::makeRefuses_data()
{
    QTest::addColumn<QString>("change"); // "NAME" drops the field's line; "NAME VALUE" replaces its value
    QTest::addColumn<QString>("message");
    QTest::newRow("a field left out") << "Combo2"
                                      << "Combo2 is missing";
    QTest::newRow("a field twice") << "+Check1 1"
                                   << "Check1 again";
    QTest::newRow("an unknown field") << "+Check9 1"
                                      << "Check9 is not a field of the settings file";
    // 40000 would fit an unsigned 16-bit number, but the field is signed and ends at 32767.
    QTest::newRow("a number beyond 16 bits") << "Combo2 40000"
                                             << "Combo2 needs a whole number from -32768 to 32767";
    QTest::newRow("a text for a number") << "Combo2 \"1\""
                                         << "Combo2 needs a whole number";
    QTest::newRow("a number for a text") << "Label10 12"
                                         << "Label10 needs a text in double quotes";
    QTest::newRow("a quote inside a text") << "Label10 \"a\"b\""
                                           << "Label10 needs a text in double quotes";
    QTest::newRow("beyond code page 932") << "Text2(0) \"caf\u00e9\""
                                          << "Text2(0) holds a character that code page 932 cannot hold";
}

void TstIn4::makeRefuses()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    const Run text = in4({QStringLiteral("text"), write(QStringLiteral("base.in4"), settingsFile())});
    QStringList lines = text.out.split(QLatin1Char('\n'));
    // Three kinds of change: "+Check1 1" adds a line at the end, "Combo2" alone blanks that
    // field's line, and "Combo2 40000" puts itself in the line's place. The first word is compared
    // whole, so Label1 would not match Label10.
    if (change.startsWith(QLatin1Char('+')))
        lines << change.mid(1);
    else {
        const QString name = change.section(QLatin1Char(' '), 0, 0);
        for (QString &line : lines)
            if (line.section(QLatin1Char(' '), 0, 0) == name)
                line = change.contains(QLatin1Char(' ')) ? change : QString();
    }
    const QString made = m_dir.filePath(QStringLiteral("refused.in4"));
    // The rows share this name; a file left by an earlier row would fail the check below.
    QFile::remove(made);
    const Run r = in4({QStringLiteral("make"), write(QStringLiteral("refused.txt"), lines.join('\n').toUtf8()), made});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(made));
}

QTEST_GUILESS_MAIN(TstIn4)
#include "tst_in4.moc"
