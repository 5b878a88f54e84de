// The ticket tool as a plug-in's author uses it: check lists a good file's
// properties and says why a bad one is refused; draw writes the ticket.

#include "support/process.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Result = support::ProcessResult;

// Starts the built tool as a separate process. The tests rely on its streams being kept apart:
// results on stdout, reasons and warnings on stderr.
Result run(const QStringList &args)
{
    return support::runProgram(QStringLiteral(TICKET_PATH), args);
}

} // namespace

// The exit codes tell the outcomes apart: 0 for success, even with warnings, 1 for a plug-in,
// value or output path that is refused, and 2 for a draw that names no output. Bad or unusual
// plug-ins are written to a temporary folder; the good ones come from the examples, so editing
// those can change what is expected here.
class TstTicket : public QObject
{
    Q_OBJECT

private slots:
    void checkListsTheProperties();
    void checkGivesTheReason_data();
    void checkGivesTheReason();
    void drawWritesTheTicket();
    void checkWarnsOfWhatThisMachineChanges();
    void drawWarnsAndWritesThePage();
};

void TstTicket::checkListsTheProperties()
{
    // The adjacent literals are joined at compile time, which works only while EXAMPLES_DIR is
    // itself a string literal.
    const Result r = run({QStringLiteral("check"), QStringLiteral(EXAMPLES_DIR "/tickets/full.4SP")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("228 × 112 pixels\n日付の印字 ---> 可能\n")));
    QVERIFY(r.out.contains(QStringLiteral("\nバーコード本数 ---> 1\n")));
    QVERIFY(r.out.contains(QStringLiteral("社名: みなと交通, やまなみバス, さくら市営バス")));
    QVERIFY(r.out.contains(QStringLiteral("社名は三社から選べます。")));
}

void TstTicket::checkGivesTheReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("broken JSON") << QByteArray("{\n  \"version\": 1,,\n}") << "line 2, column 16:";
    // Sound JSON with a height the message does not complain of; the width of 10 alone breaks the
    // rule, being under 16.
    QTest::newRow("a rule") << QByteArray(R"({"version": 1, "width": 10, "height": 60, "items": []})")
                            << "width: must lie between 16 and 1000";
}

void TstTicket::checkGivesTheReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.4SP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed by hand because f is still in scope when the tool runs; otherwise the bytes could
    // still be in its buffer.
    f.close();
    const Result r = run({QStringLiteral("check"), path});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("not a valid plug-in: ") + message), qPrintable(r.err));
}

void TstTicket::drawWritesTheTicket()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("t.png"));
    const Result r = run({QStringLiteral("draw"), QStringLiteral(EXAMPLES_DIR "/tickets/full.4SP"), out,
                          QStringLiteral("--route"), QStringLiteral("345"), QStringLiteral("--ticket"),
                          QStringLiteral("21"), QStringLiteral("--scale"), QStringLiteral("2")});
    QCOMPARE(r.exitCode, 0);
    // Route 345 and ticket 21, filled up to three digits as 021, stand between A and B.
    QCOMPARE(r.out, QStringLiteral("bar code: A345021B\n"));
    // Scale 2 doubles the plug-in's 228 × 112 pixels. The picture is read before the next run,
    // which is given the same output path.
    QCOMPARE(QImage(out).size(), QSize(456, 224));
    QCOMPARE(run({QStringLiteral("draw"), QStringLiteral(EXAMPLES_DIR "/tickets/full.4SP"), out,
                  QStringLiteral("--ticket"), QStringLiteral("99999")})
                 .exitCode,
             1);
}

void TstTicket::checkWarnsOfWhatThisMachineChanges()
{
    // Valid, so exit code 0, but larger than the preview and in a font not
    // installed here.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.4SP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only the width exceeds the preview, 400 against 232, while the height of 100 is within 116:
    // one side is enough for the warning.
    f.write(R"({"version": 1, "width": 400, "height": 100,
        "items": [{"type": "text", "text": "a", "box": [0, 0, 10, 10], "font": "No Such Family 274"}]})");
    f.close();
    const Result r = run({QStringLiteral("check"), path});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("400 × 100 pixels\n")));
    QVERIFY2(r.err.contains(QStringLiteral("warning: the ticket (400 × 100) is larger than the control panel's "
                                           "preview (232 × 116)")),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("warning: items[0].font: \"No Such Family 274\" is not installed")));
    // The counterpart: a plug-in that fits and whose fonts raise no complaint must give no warning
    // at all.
    const Result quiet = run({QStringLiteral("check"), QStringLiteral(EXAMPLES_DIR "/tickets/citybus.4SP")});
    QCOMPARE(quiet.exitCode, 0);
    QVERIFY2(!quiet.err.contains(QStringLiteral("warning")), qPrintable(quiet.err));
}

void TstTicket::drawWarnsAndWritesThePage()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    // No picture path is given here: --pdf alone is enough for draw to have something to do.
    const Result r = run({QStringLiteral("draw"), QStringLiteral(EXAMPLES_DIR "/tickets/full.4SP"),
                          QStringLiteral("--pdf"), pdf, QStringLiteral("--route"), QStringLiteral("1012")});
    QCOMPARE(r.exitCode, 0);
    // The size follows from 96 pixels an inch: 228 / 96 × 25.4 = 60.3 mm and 112 / 96 × 25.4 =
    // 29.6 mm. The 600 dpi does not alter it.
    QVERIFY(r.out.startsWith(QStringLiteral("PDF page: 60.3 × 29.6 mm at 600 dpi\n")));
    // A route above the plug-in's highest is no refusal: the page is still written, with the bar
    // code left empty and both facts told on stderr.
    QVERIFY(r.err.contains(QStringLiteral("warning: route 1012 is above the plug-in's highest route 999")));
    QVERIFY(r.err.contains(QStringLiteral("warning: items[8]: bar code left empty")));
    QFile page(pdf);
    QVERIFY(page.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so a file that is empty or of another kind fails.
    QVERIFY(page.read(5) == "%PDF-");
    // Neither a picture nor a page asked for: nothing to do.
    QCOMPARE(run({QStringLiteral("draw"), QStringLiteral(EXAMPLES_DIR "/tickets/full.4SP")}).exitCode, 2);
    // The command is well formed but its folder does not exist, so the code is 1 and not the 2 of
    // the run above.
    QCOMPARE(run({QStringLiteral("draw"), QStringLiteral(EXAMPLES_DIR "/tickets/full.4SP"), QStringLiteral("--pdf"),
                  dir.filePath(QStringLiteral("no/such/folder/t.pdf"))})
                 .exitCode,
             1);
}

// No QGuiApplication is needed: the drawing happens in the tool's process, and QImage loads a PNG
// without one.
QTEST_GUILESS_MAIN(TstTicket)
#include "tst_ticket.moc"
