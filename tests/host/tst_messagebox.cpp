/*
 * Tests the recording message box used by other tests, and the captions of the real one. The
 * recording service shows nothing: it notes each box and answers from a script. The real service
 * shows a modal QMessageBox, so a timer queued beforehand reads the captions and clicks a button
 * to let the call return.
 */
#include "host/qttexts.h"
#include "support/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace host;

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void recordsAndAnswers();
    void standardButtonsSpeakJapanese_data();
    void standardButtonsSpeakJapanese();
};

void TestMessageBox::recordsAndAnswers()
{
    RecordingMessageBoxService boxes;
    // One answer for two questions, so that the second has to fall back on the default.
    boxes.scriptAnswers({MsgAnswer::No});
    // A box with only an OK button returns Ok and takes nothing from the script; the No is still
    // there for the question that follows.
    QCOMPARE(boxes.show(nullptr, QStringLiteral("本文"), QStringLiteral("題"), MsgIcon::Error, MsgButtons::Ok),
             MsgAnswer::Ok);
    QCOMPARE(boxes.show(nullptr, QStringLiteral("終了しますか？"), QStringLiteral("題"), MsgIcon::Question,
                        MsgButtons::YesNo),
             MsgAnswer::No);
    // The script has run out: the question is answered Yes.
    QCOMPARE(boxes.show(nullptr, QStringLiteral("もう一度"), QString(), MsgIcon::Question, MsgButtons::YesNo),
             MsgAnswer::Yes);

    // Every box is recorded in the order shown, the plain notice as well as the questions.
    QCOMPARE(boxes.boxes().size(), 3);
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("本文"));
    QCOMPARE(boxes.boxes()[0].icon, MsgIcon::Error);
    QCOMPARE(boxes.boxes()[1].buttons, MsgButtons::YesNo);
}

void TestMessageBox::standardButtonsSpeakJapanese_data()
{
    // The button set travels through the table as an int and is cast back when the box is shown.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("close query") << int(MsgButtons::YesNo)
                                 << QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")};
    QTest::newRow("notice") << int(MsgButtons::Ok) << QStringList{QStringLiteral("OK")};
}

void TestMessageBox::standardButtonsSpeakJapanese()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    // Whatever the user's locale: an English one here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The function runs once per row, but the static installs the translation only the first time.
    // Later rows reuse the result.
    static const bool installed = installJapaneseQtTexts(*QCoreApplication::instance());
    QVERIFY2(installed, "Qt's Japanese translation (qtbase_ja.qm) is not installed");

    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Japanese captions carry their access key after them: "はい(&Y)".
        static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
        // The access key is cut off, so "はい(&Y)" compares as "はい". A caption without one, such as
        // "OK", is left as it is.
        for (QAbstractButton *b : box->buttons())
            shown << b->text().remove(accessKey);
        // Any button will do: the click only closes the box, and the answer is not looked at.
        box->buttons().last()->click();
    });
    QtMessageBoxService boxes;
    boxes.show(nullptr, QStringLiteral("コルネアを終了しますか？"), QStringLiteral("コルネアの終了確認"),
               MsgIcon::Question, MsgButtons(buttons));
    // The order of the buttons depends on the platform's style, so both lists are sorted before
    // they are compared.
    shown.sort();
    captions.sort();
    QCOMPARE(shown, captions);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
