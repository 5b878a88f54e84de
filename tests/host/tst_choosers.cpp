/*
 * Drives the host's choosers with real Qt dialogs, and checks the conversions behind them between
 * Windows-style values and Qt ones. A chooser call blocks until its dialog closes, so each dialog
 * test first queues a handler with whenModal, then makes the call, and compares results once it
 * has returned. The handler runs inside the dialog's own event loop, plays the user and must close
 * the dialog, or the call would not return. The shell tests show no dialog: they change the
 * working folder of the process for a while and put it back.
 */
#include "host/choosers.h"
#include "host/datechooser.h"
#include "host/shell.h"
#include "host/wincolor.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace host;

class TestChoosers : public QObject
{
    Q_OBJECT
private slots:
    void filterConversion_data();
    void filterConversion();
    void colorConversion();
    void fileChooserShowsFilterAndTitle();
    void folderChooserCancelGivesEmpty();
    void colorChooserKeepsAllCustomColors();
    void colorChooserCancelLeavesColor();
    void dateChooser_data();
    void dateChooser();
    void shellOpenTarget_data();
    void shellOpenTarget();
};

// Runs `act` on the first modal dialog of type T once it is up.
template<class T> static void whenModal(std::function<void(T *)> act)
{
    // Call this before the blocking chooser call. The timer fires in the first event loop to run,
    // which is the dialog's own. `act` is copied into the lambda, but what it captures by
    // reference must live until the chooser returns; the callers' locals do.
    QTimer::singleShot(0, qApp, [act] {
        T *dialog = nullptr;
        // The dialog may not be the active modal widget at the first look, so this keeps
        // processing events until it is, for up to 60 seconds. On a timeout the macro records the
        // failure and returns from the lambda, so `act` never sees a null dialog.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = qobject_cast<T *>(QApplication::activeModalWidget())) != nullptr, 60000);
        act(dialog);
    });
}

// Builds a filter in the Windows form: each text ends in a NUL and one more NUL ends the list.
// {"A", "*.a"} gives A NUL *.a NUL NUL.
static QString nulList(const QStringList &texts)
{
    QString out;
    for (const QString &t : texts)
        out += t + QChar(0);
    return out + QChar(0);
}

void TestChoosers::filterConversion_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("qt");
    // A description that already ends in its patterns is taken as it is, so they are not shown
    // twice. The pairs are joined with ";;", Qt's separator between filters.
    QTest::newRow("descriptions carry their patterns")
        << nulList({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                    QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")})
        << QStringLiteral("Waveサウンド(*.wav);;MIDIシーケンス(*.mid)");
    QTest::newRow("patterns added, semicolons become blanks")
        << nulList({QStringLiteral("画像"), QStringLiteral("*.bmp;*.dib")}) << QStringLiteral("画像 (*.bmp *.dib)");
    // Qt separates patterns with blanks, so the semicolons inside the description change as well,
    // and still no second list is added.
    QTest::newRow("description repeats a ; list")
        << nulList({QStringLiteral("画像(*.bmp;*.dib)"), QStringLiteral("*.bmp;*.dib")})
        << QStringLiteral("画像(*.bmp *.dib)");
    // The last text ends with the string here, not with a NUL, and must still count as the
    // pattern.
    QTest::newRow("no final NUL") << QStringLiteral("全て") + QChar(0) + QStringLiteral("*.*")
                                  << QStringLiteral("全て (*.*)");
    // With nothing to pair the description with, the pattern becomes *, which matches all files.
    QTest::newRow("description without pattern") << nulList({QStringLiteral("全て")}) << QStringLiteral("全て (*)");
    QTest::newRow("texts after the double NUL are ignored") << nulList({QStringLiteral("A"), QStringLiteral("*.a")})
            + QStringLiteral("B") + QChar(0) << QStringLiteral("A (*.a)");
    QTest::newRow("empty") << QString() << QString();
}

void TestChoosers::filterConversion()
{
    QFETCH(QString, windows);
    QFETCH(QString, qt);
    QCOMPARE(qtFilterFromWindows(windows), qt);
}

void TestChoosers::colorConversion()
{
    // 0x00BBGGRR: red in the low byte.
    QCOMPARE(fromWinColor(0x72D2F8), QColor(0xF8, 0xD2, 0x72));
    QCOMPARE(toWinColor(QColor(0xF8, 0xD2, 0x72)), quint32(0x72D2F8));
    // A round trip alone would also pass if both functions swapped red and blue in the same way;
    // the two one-way checks above fix the byte order.
    QCOMPARE(toWinColor(fromWinColor(0x00FFFF)), quint32(0x00FFFF));
}

void TestChoosers::fileChooserShowsFilterAndTitle()
{
    QStringList filters;
    QString title;
    // The dialog is gone once the chooser returns, so its texts are copied into the test's locals
    // while it is still open.
    whenModal<QFileDialog>([&](QFileDialog *d) {
        filters = d->nameFilters();
        title = d->windowTitle();
        d->reject();
    });
    QtChooserService choosers;
    const QString path = choosers.Qv3FileDlg(nullptr, 0,
                                             nulList({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                                                      QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")}),
                                             QString(), QStringLiteral("サウンドの選択"));
    // A rejected dialog gives an empty path.
    QCOMPARE(path, QString());
    QCOMPARE(title, QStringLiteral("サウンドの選択"));
    // Each description and pattern pair must arrive as one filter of its own, in the order given.
    QCOMPARE(filters, (QStringList{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("MP3サウンド(*.mp3)")}));
}

void TestChoosers::folderChooserCancelGivesEmpty()
{
    QString title;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        title = d->windowTitle();
        d->reject();
    });
    QtChooserService choosers;
    QCOMPARE(choosers.Qv3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください")), QString());
    QCOMPARE(title, QStringLiteral("フォルダーを選択してください"));
}

void TestChoosers::colorChooserKeepsAllCustomColors()
{
    // The braces set every entry to 0, so the entries checked below can only hold what this test
    // or the chooser put there.
    CustomColorTable custom{};
    custom[2] = 0x0000FF; // red
    custom[16] = 0x123456; // past the slots Qt offers
    QColor start;
    QColor customSeen;
    whenModal<QColorDialog>([&](QColorDialog *d) {
        start = d->currentColor();
        // Qt keeps its custom colours in one table for the whole process. The chooser must have
        // copied the caller's table there before showing the dialog, each entry to the same index.
        customSeen = QColorDialog::customColor(2);
        QColorDialog::setCustomColor(3, QColor(0, 0, 0xFF));
        // Set as the user would pick it: red 0x10 goes to the low byte and blue 0x30 to the high
        // one, so the caller gets 0x302010.
        d->setCurrentColor(QColor(0x10, 0x20, 0x30));
        d->accept();
    });
    QtChooserService choosers;
    // Goes in as the starting colour and comes back as the chosen one; the return value 1 tells
    // that the user accepted.
    quint32 color = 0x72D2F8;
    QCOMPARE(choosers.Qv3ChooseColor(nullptr, color, custom), 1);
    QCOMPARE(start, QColor(0xF8, 0xD2, 0x72));
    QCOMPARE(customSeen, QColor(0xFF, 0, 0));
    QCOMPARE(color, quint32(0x302010));
    QCOMPARE(custom[3], quint32(0xFF0000)); // the user's new custom colour comes back
    // Qt has no slot for this entry, so it must come back just as it went in.
    QCOMPARE(custom[16], quint32(0x123456));
}

void TestChoosers::colorChooserCancelLeavesColor()
{
    whenModal<QColorDialog>([](QColorDialog *d) {
        // The colour is changed before the cancel, so the test shows that a choice made in the
        // dialog is dropped.
        d->setCurrentColor(Qt::green);
        d->reject();
    });
    QtChooserService choosers;
    CustomColorTable custom{};
    quint32 color = 0x808080;
    QCOMPARE(choosers.Qv3ChooseColor(nullptr, color, custom), 0);
    QCOMPARE(color, quint32(0x808080));
}

void TestChoosers::dateChooser_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("result");
    QTest::newRow("chosen") << true << 1;
    QTest::newRow("cancelled") << false << 0;
}

void TestChoosers::dateChooser()
{
    QFETCH(bool, accept);
    QFETCH(int, result);
    QDate start;
    whenModal<DateChooserDialog>([&](DateChooserDialog *d) {
        // Read before the handler selects another day, so this is the date the dialog opened with.
        start = d->selectedDate();
        d->calendar()->setSelectedDate(QDate(2009, 3, 5));
        accept ? d->accept() : d->reject();
    });
    QtChooserService choosers;
    SystemTime date; // all fields 0, as the options dialog passes it
    // The dialog should open on today's date. Midnight may pass while the test runs, so the day
    // before the call and the day after it are both accepted.
    const QDate before = QDate::currentDate();
    QCOMPARE(choosers.Call_dlg111(nullptr, date), result);
    QVERIFY(start == before || start == QDate::currentDate());
    if (accept) {
        QCOMPARE(date.wYear, quint16(2009));
        QCOMPARE(date.wMonth, quint16(3));
        QCOMPARE(date.wDay, quint16(5));
        QCOMPARE(date.wDayOfWeek, quint16(4)); // a Thursday; Sunday is 0
    } else {
        // After a cancel the caller's fields stay at 0, and the day selected in the calendar is
        // not written back.
        QCOMPARE(date.wYear, quint16(0));
        QCOMPARE(date.wDay, quint16(0));
    }
}

void TestChoosers::shellOpenTarget_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target"); // relative to the working folder; empty: refused
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("   ") << QString();
    QTest::newRow("missing") << QStringLiteral("無い") << QString();
    QTest::newRow("relative folder") << QStringLiteral("運賃") << QStringLiteral("運賃");
    // The leading "./" and the closing slash do not matter: both sides are compared as clean
    // paths.
    QTest::newRow("dot folder") << QStringLiteral("./放送/") << QStringLiteral("放送");
    // The temporary folder is known only when the test runs, so "<abs>" marks the place where its
    // path goes in.
    QTest::newRow("absolute folder") << QStringLiteral("<abs>運賃") << QStringLiteral("運賃");
    // A file would be run by whatever program the desktop picks for it.
    QTest::newRow("file") << QStringLiteral("運賃/1.hy3") << QString();
    QTest::newRow("script") << QStringLiteral("<abs>run.sh") << QString();
    // The link counts as a folder, but the address keeps the link's own name and is not resolved
    // to the folder behind it.
    QTest::newRow("link to a folder") << QStringLiteral("link") << QStringLiteral("link");
}

// The folder of a data field may be typed relative to the working folder, as
// the shell resolves it; the desktop must be given the full path. Refused
// paths are never handed to the desktop, so no error window can appear.
void TestChoosers::shellOpenTarget()
{
    QFETCH(QString, path);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("運賃")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("放送")));
    for (const char *name : {"運賃/1.hy3", "run.sh"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(QDir(dir.path()).filePath(QStringLiteral("運賃")),
                        QDir(dir.path()).filePath(QStringLiteral("link"))));
    const QString before = QDir::currentPath();
    // Relative rows resolve against the working folder, so it must be the temporary one before the
    // call. It belongs to the whole process and is set back at the end, before the temporary
    // folder is removed.
    QVERIFY(QDir::setCurrent(dir.path()));
    path.replace(QStringLiteral("<abs>"), dir.path() + QLatin1Char('/'));
    // The qualifier is needed: inside this class the plain name finds the test method, even with
    // the using directive above.
    const QUrl url = host::shellOpenTarget(path);
    if (target.isEmpty()) {
        QVERIFY(url.isEmpty());
        DesktopShellService shell;
        // The service must refuse the same path, and it tells so by returning false.
        QVERIFY(!shell.shellExecuteOpen(nullptr, path));
    } else {
        QVERIFY(url.isLocalFile());
        QCOMPARE(QDir::cleanPath(url.toLocalFile()), QDir(dir.path()).filePath(target));
    }
    QVERIFY(QDir::setCurrent(before));
}

// The dialogs are widgets and need a QApplication, which this macro creates. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
