/*
 * Checks seirikenNumTexts by itself, without a window: from a mode and a padding flag it gives the
 * texts of the 24 ticket labels, the face of label 1 and, in some modes, a caption for it. The
 * rows of modes_data feed modes, which looks at the first, second and last label; fullWidthNumbers
 * then goes through all 24 in mode 0.
 */
#include "board/seiriken.h"

#include <QTest>

using board::seirikenNumTexts;

class TstSeiriken : public QObject
{
    Q_OBJECT

private slots:
    void modes_data();
    void modes();
    void fullWidthNumbers();
};

// Each row: mode, zero padding, label 1's face, whether label 1's caption is
// set (and to what), and labels 1, 2 and 24 (empty when no text is written).
void TstSeiriken::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("setsCaption");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("firstSecondLast");

    const QString c = board::CalberoFace, g = board::PGothicFace;
    auto l = [](const char *a, const char *b, const char *z) {
        return QStringList{QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(z)};
    };
    QTest::newRow("0") << 0 << 0 << c << false << "" << l("１", "２", "２４");
    QTest::newRow("0 padded") << 0 << 1 << c << false << "" << l("０１", "０２", "２４");
    QTest::newRow("1") << 1 << 0 << c << false << "" << l("０", "１", "２３");
    // Any padding value other than 0 pads, −1 as well as 1.
    QTest::newRow("1 padded") << 1 << -1 << c << false << "" << l("００", "０１", "２３");
    // From mode 2 on, label 1 shows the caption instead of a number. The even modes number label k
    // as k − 1, so the last is ２３, and the odd ones as k, so it is ２４.
    QTest::newRow("2") << 2 << 0 << g << true << "な し" << l("な し", "１", "２３");
    QTest::newRow("3") << 3 << 0 << g << true << "な し" << l("な し", "２", "２４");
    QTest::newRow("4 padded") << 4 << 1 << g << true << "無 券" << l("無 券", "０１", "２３");
    QTest::newRow("5") << 5 << 0 << g << true << "無 券" << l("無 券", "２", "２４");
    QTest::newRow("6") << 6 << 0 << g << true << "券なし" << l("券なし", "１", "２３");
    QTest::newRow("7 padded") << 7 << 1 << g << true << "券なし" << l("券なし", "０２", "２４");
    QTest::newRow("8") << 8 << 0 << g << true << "券無し" << l("券無し", "１", "２３");
    QTest::newRow("9") << 9 << 0 << g << true << "券無し" << l("券無し", "２", "２４");
    // The caption is set here, but to an empty text, which is not the same as the modes that set
    // none.
    QTest::newRow("10") << 10 << 0 << g << true << "" << l("", "１", "２３");
    QTest::newRow("11 padded") << 11 << 1 << g << true << "" << l("", "０２", "２４");
    QTest::newRow("-1 no row") << -1 << 0 << c << false << "" << QStringList();
    // Past the last row there are no texts, yet the face and the caption flag are still those of
    // the modes with words; −1 above has neither.
    QTest::newRow("12 past the list") << 12 << 1 << g << true << "" << QStringList();
}

void TstSeiriken::modes()
{
    QFETCH(int, mode);
    QFETCH(int, pad);
    QFETCH(QString, face);
    QFETCH(bool, setsCaption);
    QFETCH(QString, caption);
    QFETCH(QStringList, firstSecondLast);

    const auto t = seirikenNumTexts(mode, pad);
    QCOMPARE(t.label1Face, face);
    QCOMPARE(t.setsLabel1Caption, setsCaption);
    QCOMPARE(t.label1Caption, caption);
    if (firstSecondLast.isEmpty()) {
        QVERIFY(t.labels.isEmpty());
        return;
    }
    // Checked before the list is indexed, as a shorter one would be read past its end.
    QCOMPARE(t.labels.size(), 24);
    QCOMPARE((QStringList{t.labels[0], t.labels[1], t.labels[23]}), firstSecondLast);
}

void TstSeiriken::fullWidthNumbers()
{
    // Every label of mode 0 is its own number in full-width digits, no ASCII left.
    const auto t = seirikenNumTexts(0, 0);
    for (int k = 1; k <= 24; ++k) {
        QString ascii;
        // Shifts each digit by its distance from the full-width zero, so ２４ becomes 24. A digit
        // that was already ASCII would land outside 0 to 9 and fail the comparison.
        for (QChar ch : t.labels[k - 1])
            ascii += QChar(ch.unicode() - u'０' + u'0');
        QCOMPARE(ascii, QString::number(k));
    }
}

QTEST_GUILESS_MAIN(TstSeiriken)
#include "tst_seiriken.moc"
