#include "feedfixtures.h"
#include "support/windowsrig.h"

#include <QAction>
#include <QFile>
#include <QTableWidget>
#include <QTreeView>

using feedfixtures::feedPath;

namespace {

// The feed's CSV lines of a file, split at commas: the files read here hold
// no quoted fields.
QList<QStringList> rows(const QString &feed, const QString &file)
{
    QFile f(feed + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    QList<QStringList> out;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QString::fromUtf8(line.trimmed()).split(u',');
    return out.mid(1);
}

} // namespace

class TestGtfsRoute : public QObject
{
    Q_OBJECT
private slots:
    // The control panel's context menu offers the import the options offer.
    void panelMenuOpensTheImport()
    {
        WindowsRig rig;
        auto *action = rig.owner.panel.findChild<QAction *>(QStringLiteral("importGtfsAction"));
        QVERIFY(action);
        QVERIFY(rig.owner.panel.actions().contains(action));
        QCOMPARE(rig.owner.panel.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(!rig.owner.gtfsImport());
        action->trigger();
        QVERIFY(rig.owner.gtfsImport());
        QVERIFY(rig.owner.gtfsImport()->isVisible());
    }

    void importedRouteShowsTheFeedsFares()
    {
        WindowsRig rig;
        const QString zip = rig.path(QStringLiteral("misaki.zip"));
        QVERIFY(feedfixtures::zipFolder(feedPath(QStringLiteral("misaki")), zip));
        rig.choosers.scriptFiles({zip});

        // The companies a ticket plug-in put in the panel's list.
        auto *companies = support::control<QComboBox>(rig.owner.panel, "Combo1");
        companies->addItems({QStringLiteral("やまなみバス"), QStringLiteral("みさき交通")});
        companies->setCurrentIndex(0);

        support::control<QPushButton>(rig.dialog, "cmdGtfsImport")->click();
        gtfsdialog::GtfsImportDialog *d = rig.owner.gtfsImport();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        rig.click(d->findChild<QPushButton *>(QStringLiteral("zipButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!d->isLoading(), 30000);
        auto *view = d->findChild<QTreeView *>(QStringLiteral("patternView"));
        view->setCurrentIndex(view->model()->index(0, 0));
        QCOMPARE(view->model()->index(0, 6).data().toString(), QStringLiteral("10_平日_01_out"));
        d->findChild<QLineEdit *>(QStringLiteral("routeEdit"))->setText(QStringLiteral("10"));
        // The offer to open the route in the fare table editor: not now.
        rig.boxes.scriptAnswers({host::MsgAnswer::No});
        rig.click(d->findChild<QPushButton *>(QStringLiteral("importButton")));
        QVERIFY(QFile::exists(rig.path(QStringLiteral("10.hy3"))));
        // The route's operator became the ticket's company.
        QCOMPARE(companies->currentText(), QStringLiteral("みさき交通"));
        rig.boxes.clear();

        // The trip's stops in order, their stations and the route's fares,
        // straight from the feed's files.
        const QString feed = feedPath(QStringLiteral("misaki"));
        QStringList stations;
        for (const QStringList &r : rows(feed, QStringLiteral("stop_times.txt")))
            if (r[0] == QStringLiteral("10_平日_01_out"))
                stations << r[3].section(u'_', 0, 0);
        QHash<QString, int> price;
        for (const QStringList &r : rows(feed, QStringLiteral("fare_attributes.txt")))
            price[r[0]] = r[1].toInt();
        QHash<QString, int> fare;
        for (const QStringList &r : rows(feed, QStringLiteral("fare_rules.txt")))
            if (r[1] == QLatin1String("10"))
                fare[r[2] + u'>' + r[3]] = price[r[0]];
        QCOMPARE(stations.size(), 16);

        rig.setRoute(QStringLiteral("10"));
        QVERIFY2(rig.boxes.boxes().isEmpty(), qPrintable(rig.boxes.last().text));
        QCOMPARE(rig.owner.data.RowCount, qint16(16));
        for (int r = 0; r < stations.size(); ++r) {
            if (r > 0)
                rig.forward();
            QCOMPARE(rig.owner.data.CurrentRow, qint16(r));
            const QList<controls::Value> cells = rig.shown().cells;
            for (int t = 1; t <= route::FareCellCount; ++t) {
                // Ticket t was drawn at the t-th stop; nothing before it.
                const int expected = t - 1 < r ? fare.value(stations[t - 1] + u'>' + stations[r]) : 0;
                QCOMPARE(cells[t - 1], controls::Value(expected));
            }
        }
    }
};

QTEST_MAIN(TestGtfsRoute)
#include "tst_gtfsroute.moc"
