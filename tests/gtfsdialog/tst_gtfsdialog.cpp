#include "feedfixtures.h"
#include "gtfsdialog/gtfsimportdialog.h"
#include "route/dataio.h"
#include "support/choosers.h"
#include "support/messagebox.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeView>

using feedfixtures::feedPath;
using gtfsdialog::GtfsImportDialog;

namespace {

// Looks a control up by type and object name, so renaming a control in the dialog breaks these
// tests. A control that is not found ends the run at once, before a null pointer can be used.
template<typename W> W *child(QWidget &d, const char *name)
{
    W *w = d.findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

class TestGtfsDialog : public QObject
{
    Q_OBJECT
private slots:
    void importsAPatternAsARoute()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath(QStringLiteral("misaki.zip"));
        QVERIFY(feedfixtures::zipFolder(feedPath(QStringLiteral("misaki")), zip));
        const QString fares = tmp.filePath(QStringLiteral("fares"));
        const QString tapes = tmp.filePath(QStringLiteral("tapes"));
        QVERIFY(QDir().mkpath(fares));
        // An empty file is enough to occupy number 1, as the search for a free number goes by file
        // names.
        QFile taken(fares + QStringLiteral("/1.hy3"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();

        host::RecordingMessageBoxService boxes;
        host::ScriptedChooserService choosers;
        // Scripted ahead of the click on zipButton, since the dialog asks for the file while it
        // handles that click.
        choosers.scriptFiles({zip});
        GtfsImportDialog d(boxes, choosers);
        d.setFolders(fares, tapes);
        d.show();
        auto *routeEdit = child<QLineEdit>(d, "routeEdit");
        // Route 1 is taken: the first free number is offered.
        QCOMPARE(routeEdit->text(), QStringLiteral("2"));

        QTest::mouseClick(child<QPushButton>(d, "zipButton"), Qt::LeftButton);
        // The macro keeps the event loop running while it waits, which the dialog needs to receive
        // the result of the load.
        QTRY_VERIFY_WITH_TIMEOUT(!d.isLoading(), 30000);
        auto *view = child<QTreeView>(d, "patternView");
        QCOMPARE(view->model()->rowCount(), 4);
        QVERIFY(child<QLabel>(d, "feedLabel")->text().contains(QStringLiteral("みさき交通")));

        // Typed through an input method: the text arrives whole.
        child<QLineEdit>(d, "filterEdit")->setText(QStringLiteral("山手"));
        // The two patterns of 山手線 remain. From here on, rows are those of the filtered view, so
        // row 0 is the run of seven stops and row 1 the short working.
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(view->model()->index(1, 3).data().toString(), QStringLiteral("山手一丁目"));
        view->setCurrentIndex(view->model()->index(0, 0));

        // The preview: stops, ticket numbers, fares; a missing fare marked.
        auto *preview = child<QTableWidget>(d, "previewTable");
        // One row for each stop. Column 0 is the name, column 1 the ticket number, and the fare of
        // ticket t is in column t + 1.
        QCOMPARE(preview->rowCount(), 7);
        QCOMPARE(preview->item(5, 0)->text(), QStringLiteral("山手団地"));
        QCOMPARE(preview->item(5, 1)->text(), QStringLiteral("6"));
        QCOMPARE(preview->item(5, 2)->text(), QStringLiteral("350"));
        // Column 4 belongs to ticket 3, drawn at 図書館前, for which the feed has no fare to 山手団地. The
        // cell is blank like that of a ticket not drawn yet, and the tooltip makes the difference.
        QCOMPARE(preview->item(5, 4)->text(), QString());
        QCOMPARE(preview->item(5, 4)->toolTip(), QStringLiteral("運賃がありません"));
        QCOMPARE(preview->item(1, 3)->text(), QString()); // ticket 2 not drawn yet at stop 2

        // The agency is offered as the ticket's company only when the plug-in names it.
        auto *company = child<QCheckBox>(d, "companyCheck");
        QVERIFY(!company->isVisible());
        QCOMPARE(d.chosenCompany(), QString());
        // The list contains the feed's agency, so the box appears, and it is ticked from the
        // start: chosenCompany() gives the name without a click.
        d.setTicketCompanies({QStringLiteral("やまなみバス"), QStringLiteral("みさき交通")});
        QVERIFY(company->isVisible());
        QCOMPARE(company->text(), QStringLiteral("整理券の社名を「みさき交通」にする"));
        QCOMPARE(d.chosenCompany(), QStringLiteral("みさき交通"));
        company->setChecked(false);
        QCOMPARE(d.chosenCompany(), QString());

        // The signal carries the path of the fare file, the path of the tape file and the route
        // number. It must come once for each import that was carried out, which the counts below
        // rely on.
        QSignalSpy spy(&d, &GtfsImportDialog::imported);
        auto *importButton = child<QPushButton>(d, "importButton");
        QTest::mouseClick(importButton, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), fares + QStringLiteral("/2.hy3"));
        QCOMPARE(spy[0][1].toString(), tapes + QStringLiteral("/2tp.csv"));
        QCOMPARE(spy[0][2].toString(), QStringLiteral("2"));
        // A free number and one missing fare are no reason to ask; the preview has already shown
        // the gap.
        QVERIFY(boxes.boxes().isEmpty());
        route::DataIo io;
        io.SectionNo = 1;
        QVERIFY(io.LoadFareFile(fares + QStringLiteral("/2.hy3")));
        QCOMPARE(io.RowCount, qint16(7));
        // Row 6 counts from 1 and is row 5 of the preview, with the same 350 for ticket 1.
        QCOMPARE(io.row(6).col(1), qint16(350));

        // Importing the short working under the same number asks first.
        view->setCurrentIndex(view->model()->index(1, 0));
        // The answer must be ready before the click, as the question is asked and answered while
        // the click is handled.
        boxes.scriptAnswers({host::MsgAnswer::No});
        QTest::mouseClick(importButton, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("系統 2 のデータは既にあります。上書きしますか？"));
        QCOMPARE(boxes.last().buttons, host::MsgButtons::YesNo);
        // After No, the signal has not come again and the file still has its seven rows; after
        // Yes, there are two signals and four rows.
        QCOMPARE(spy.size(), 1);
        QVERIFY(io.LoadFareFile(fares + QStringLiteral("/2.hy3")));
        QCOMPARE(io.RowCount, qint16(7));
        boxes.scriptAnswers({host::MsgAnswer::Yes});
        QTest::mouseClick(importButton, Qt::LeftButton);
        QCOMPARE(spy.size(), 2);
        QVERIFY(io.LoadFareFile(fares + QStringLiteral("/2.hy3")));
        QCOMPARE(io.RowCount, qint16(4));
    }

    void cancelEndsALongLoad()
    {
        host::RecordingMessageBoxService boxes;
        host::ScriptedChooserService choosers;
        GtfsImportDialog d(boxes, choosers);
        // A feed that takes as long as it is let: it stops only when cancelled.
        d.setLoader([](const QString &, const gtfs::Progress &progress) {
            // Runs off the dialog's thread, or its waiting would keep the test from clicking
            // Cancel.
            gtfs::LoadResult r;
            QElapsedTimer waited;
            waited.start();
            // The count runs from 0 to 99 and starts over, so it never reports the end of the
            // work. The limit of 60 seconds keeps the loop from running for ever when no cancel
            // arrives.
            for (qint64 done = 0; !waited.hasExpired(60000); done = (done + 1) % 100) {
                // Cancelling reaches the loader solely through this return value, so a loader has
                // to report progress often for the button to work promptly.
                if (!progress(done, 100)) {
                    r.cancelled = true;
                    r.error = QStringLiteral("cancelled");
                    return r;
                }
                QThread::msleep(2);
            }
            return r;
        });
        d.show();
        auto *cancel = child<QPushButton>(d, "cancelButton");
        QVERIFY(!cancel->isVisible());
        d.loadFeed(QStringLiteral("long.zip"));
        // loadFeed() returns while the load is still going on, so the state of the controls during
        // loading can be checked right here.
        QVERIFY(d.isLoading());
        QVERIFY(cancel->isVisible());
        QVERIFY(!child<QPushButton>(d, "zipButton")->isEnabled());
        // A maximum above 0 shows that a progress report has arrived. The click on Cancel then
        // meets a loader that is at work, not one yet to start.
        QTRY_VERIFY_WITH_TIMEOUT(child<QProgressBar>(d, "progressBar")->maximum() > 0, 30000);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d.isLoading(), 30000);
        QCOMPARE(child<QLabel>(d, "feedLabel")->text(), QStringLiteral("読み込みを中止しました。"));
        QVERIFY(!cancel->isVisible());
        QVERIFY(child<QPushButton>(d, "zipButton")->isEnabled());
        // The loader set an error text as well, but a cancelled load is the user's own wish: the
        // label says so and no message box appears.
        QVERIFY(boxes.boxes().isEmpty());
    }

    void refusedFeedIsShown()
    {
        QTemporaryDir tmp;
        QVERIFY(feedfixtures::copyFeed(QStringLiteral("flat"), tmp.path()));
        QVERIFY(QFile::remove(tmp.filePath(QStringLiteral("stop_times.txt"))));
        host::RecordingMessageBoxService boxes;
        host::ScriptedChooserService choosers;
        // The folder button has a chooser of its own, scripted separately from the one for files.
        choosers.scriptFolders({tmp.path()});
        GtfsImportDialog d(boxes, choosers);
        d.setFolders(tmp.filePath(QStringLiteral("fares")), tmp.filePath(QStringLiteral("tapes")));
        d.show();
        QTest::mouseClick(child<QPushButton>(d, "folderButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d.isLoading(), 30000);
        QCOMPARE(boxes.boxes().size(), 1);
        // The dialog puts its own sentence first and passes the loader's message on unchanged in
        // the second line.
        QCOMPARE(boxes.last().text,
                 QStringLiteral("GTFSのデータを読み込めません。\nstop_times.txt is missing: a feed must have it"));
        QCOMPARE(boxes.last().icon, host::MsgIcon::Critical);
        // With no pattern to choose there is nothing to import, so the button stays disabled.
        QCOMPARE(child<QTreeView>(d, "patternView")->model()->rowCount(), 0);
        QVERIFY(!child<QPushButton>(d, "importButton")->isEnabled());
    }
};

// Widgets need a QApplication, which the guiless macro would not create.
QTEST_MAIN(TestGtfsDialog)
#include "tst_gtfsdialog.moc"
