/*
 * Tests the digit settings dialog, both directly and through the service that shows it modally.
 * The service call blocks, so whenShown must queue the user's actions first; they then run in the
 * dialog's event loop and end it with press. The service takes its three values by reference: they
 * fill the dialog at the start and change only if OK is clicked. The preview test needs no event
 * loop, because it builds the dialog itself and records what the dialog sends to its samples.
 */
#include "host/digitdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using host::DigitSettingsDialog;

namespace {

// Runs `user` on the dialog once it is up and modal.
void whenShown(std::function<void(DigitSettingsDialog &)> user)
{
    // The timer fires once the modal loop runs. The lambda holds a copy of `user`, while the
    // locals that `user` refers to stay alive because the caller is blocked in the service call.
    QTimer::singleShot(0, [user] {
        auto *dialog = qobject_cast<DigitSettingsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        user(*dialog);
    });
}

void press(DigitSettingsDialog &dialog, QDialogButtonBox::StandardButton which)
{
    // A real click on the button takes the same path as the user's, through the button box's
    // signals.
    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

} // namespace

class TestDigitDialog : public QObject
{
    Q_OBJECT
private slots:
    void rangesFollowKeta_data();
    void rangesFollowKeta();
    void returnsWhatTheUserLeft_data();
    void returnsWhatTheUserLeft();
    void keepsAnUnofferedZeroMode();
    void previewFollowsTheChoices();
};

void TestDigitDialog::rangesFollowKeta_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("maxShift");
    QTest::addColumn<int>("maxFill");
    // With 3 positions a shift of 2 still leaves one for a digit, so the shift stops at 2, while
    // zeros may fill all 3.
    QTest::newRow("fare cell") << 3 << 2 << 3;
    QTest::newRow("one position") << 1 << 0 << 1;
    // One less than 0 would be a negative limit, so the shift is held at 0.
    QTest::newRow("no positions") << 0 << 0 << 0;
}

void TestDigitDialog::rangesFollowKeta()
{
    QFETCH(int, keta);
    DigitSettingsDialog dialog(nullptr, qint16(keta));
    QCOMPARE(dialog.shiftBox()->minimum(), 0);
    // QTEST compares with the column of that name in the current data row, so no QFETCH is needed
    // for it.
    QTEST(dialog.shiftBox()->maximum(), "maxShift");
    QCOMPARE(dialog.fillZeroBox()->minimum(), 0);
    QTEST(dialog.fillZeroBox()->maximum(), "maxFill");
    QCOMPARE(dialog.zeroModeButtons()->buttons().size(), 4);
}

void TestDigitDialog::returnsWhatTheUserLeft_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK") << true;
    QTest::newRow("cancel") << false;
}

void TestDigitDialog::returnsWhatTheUserLeft()
{
    QFETCH(bool, confirm);
    QWidget owner;
    host::QtDigitDialogService service;
    // These are both input and output: the dialog must open with them, and the checks at the end
    // read them again.
    qint16 zeroMode = 1, shift = 0, fillZero = 3;
    QWidget *parent = nullptr;
    whenShown([&](DigitSettingsDialog &d) {
        parent = d.parentWidget();
        QCOMPARE(d.zeroModeButtons()->checkedId(), 1);
        QCOMPARE(d.fillZeroBox()->value(), 3);
        QTest::mouseClick(d.zeroModeButtons()->button(2), Qt::LeftButton);
        d.shiftBox()->setValue(2);
        // 9 lies above the spin box's maximum of 3, so Qt cuts it to 3. The value is then set to
        // 1, so that the result differs from the starting 3.
        d.fillZeroBox()->setValue(9);
        QCOMPARE(d.fillZeroBox()->value(), 3); // held at Keta
        d.fillZeroBox()->setValue(1);
        press(d, confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    const int result = service.Call_dlg100(&owner, 3, zeroMode, shift, fillZero);
    // Only the pointers are compared, as the dialog is already closed here.
    QCOMPARE(parent, &owner);
    QCOMPARE(result, confirm ? 1 : 0);
    // After OK the three values are the user's 2, 2 and 1; after Cancel they are still 1, 0 and 3.
    QCOMPARE(zeroMode, qint16(confirm ? 2 : 1));
    QCOMPARE(shift, qint16(confirm ? 2 : 0));
    QCOMPARE(fillZero, qint16(confirm ? 1 : 3));
}

void TestDigitDialog::keepsAnUnofferedZeroMode()
{
    host::QtDigitDialogService service;
    // No button stands for -3, so none is checked and the group reports -1. OK must then leave -3
    // alone and not store that -1.
    qint16 zeroMode = -3, shift = 1, fillZero = 0;
    whenShown([](DigitSettingsDialog &d) {
        QCOMPARE(d.zeroModeButtons()->checkedId(), -1);
        press(d, QDialogButtonBox::Ok);
    });
    QCOMPARE(service.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 1);
    QCOMPARE(zeroMode, qint16(-3));
    QCOMPARE(shift, qint16(1));
}

void TestDigitDialog::previewFollowsTheChoices()
{
    QStringList samples;
    QList<int> ketas;
    QList<QList<int>> shows;
    // Takes the place of the real preview and notes each call. The recording lists are declared
    // before the dialog and so outlive it, which matters because `show` keeps a reference to one
    // of them.
    auto factory = [&](QWidget *parent, qint16 keta, const QString &sample) -> host::DigitPreview {
        samples.append(sample);
        ketas.append(keta);
        host::DigitPreview p;
        p.widget = new QWidget(parent);
        p.show = [&shows](qint16 z, qint16 s, qint16 f) { shows.append({z, s, f}); };
        return p;
    };
    DigitSettingsDialog dialog(nullptr, 3, factory);
    // The constructor asks the factory for one preview per sample, in this order, and passes each
    // the dialog's number of positions.
    QCOMPARE(samples, QStringList({"5", "0", "-1", ""}));
    QCOMPARE(ketas, QList<int>({3, 3, 3, 3}));
    // Brings the dialog to a known state. The calls this may cause are cleared, so that only the
    // two changes below are counted.
    dialog.setValues(0, 0, 0);
    shows.clear();
    QTest::mouseClick(dialog.zeroModeButtons()->button(3), Qt::LeftButton);
    dialog.fillZeroBox()->setValue(2);
    QCOMPARE(shows.size(), 8); // four samples, two changes
    // The last call carries all current values in the order mode, shift, fill: mode 3 from the
    // click, the untouched shift 0, and fill 2.
    QCOMPARE(shows.last(), QList<int>({3, 0, 2}));
}

QTEST_MAIN(TestDigitDialog)
#include "tst_digitdialog.moc"
