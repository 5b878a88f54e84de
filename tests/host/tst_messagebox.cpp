#include "host/messagebox.h"

#include <QTest>

using namespace host;

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void recordsAndAnswers();
};

void TestMessageBox::recordsAndAnswers()
{
    RecordingMessageBoxService boxes;
    boxes.scriptAnswers({MsgAnswer::No});
    QCOMPARE(boxes.show(nullptr, QStringLiteral("本文"), QStringLiteral("題"), MsgIcon::Error,
                        MsgButtons::Ok),
             MsgAnswer::Ok);
    QCOMPARE(boxes.show(nullptr, QStringLiteral("終了しますか？"), QStringLiteral("題"),
                        MsgIcon::Question, MsgButtons::YesNo),
             MsgAnswer::No);
    // The script has run out: the question is answered Yes.
    QCOMPARE(boxes.show(nullptr, QStringLiteral("もう一度"), QString(), MsgIcon::Question,
                        MsgButtons::YesNo),
             MsgAnswer::Yes);

    QCOMPARE(boxes.boxes().size(), 3);
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("本文"));
    QCOMPARE(boxes.boxes()[0].icon, MsgIcon::Error);
    QCOMPARE(boxes.boxes()[1].buttons, MsgButtons::YesNo);
}

QTEST_GUILESS_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
