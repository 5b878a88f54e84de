#pragma once

#include "gtfs/feed.h"
#include "gtfs/importplan.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableWidget;
class QThread;
class QTreeView;
class QVBoxLayout;

namespace host {
class ChooserService;
class MessageBoxService;
} // namespace host

namespace gtfsdialog {

// "GTFSから取り込む": choose a feed, pick a route's pattern, preview its
// stops, ticket numbers and fares, and write it as a route of the board into
// the fare data and announcement folders.
class GtfsImportDialog : public QDialog
{
    Q_OBJECT
public:
    GtfsImportDialog(host::MessageBoxService &boxes, host::ChooserService &choosers, QWidget *parent = nullptr);
    ~GtfsImportDialog() override;

    // The folders the route is written into (the options' fare data and
    // announcement folders); the first free route number is offered.
    void setFolders(const QString &fareFolder, const QString &tapeFolder);
    // The ticket plug-in's company names: when the route's agency is one of
    // them, the dialog offers it as the ticket's company.
    void setTicketCompanies(const QStringList &companies);
    // The company the user took for the ticket with the last import; empty
    // for none.
    QString chosenCompany() const;
    // Reads the feed on a worker thread; the list fills when it is done.
    void loadFeed(const QString &path);
    bool isLoading() const { return m_thread != nullptr; }
    // What reads a feed on the worker: gtfs::loadFeed unless replaced.
    using Loader = std::function<gtfs::LoadResult(const QString &path, const gtfs::Progress &progress)>;
    void setLoader(Loader loader) { m_loader = std::move(loader); }

signals:
    // A route was written: its fare data file, announcement file and number.
    void imported(const QString &fareFilePath, const QString &tapeFilePath, const QString &routeNo);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void buildFeedRows(QVBoxLayout *v);
    void buildPatternViews(QVBoxLayout *v);
    QPushButton *buildBottomRow(QVBoxLayout *v);
    void connectControls(QPushButton *close);
    void chooseZip();
    void chooseFolder();
    void cancelLoad();
    void showProgress(qint64 done, qint64 total);
    void feedLoaded(const gtfs::LoadResult &result);
    void fillPatterns();
    int currentPattern() const;
    void showPlan();
    void importRoute();
    void setLoadingState(bool loading);
    void offerCompany();

    host::MessageBoxService &m_boxes;
    host::ChooserService &m_choosers;
    QString m_fareFolder;
    QString m_tapeFolder;

    gtfs::Feed m_feed;
    gtfs::ImportPlan m_plan;
    Loader m_loader = [](const QString &path, const gtfs::Progress &progress) {
        return gtfs::loadFeed(path, progress);
    };
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;

    QLineEdit *m_feedEdit;
    QPushButton *m_zipButton;
    QPushButton *m_folderButton;
    QProgressBar *m_progress;
    QPushButton *m_cancelButton;
    QLabel *m_feedLabel;
    QLineEdit *m_filterEdit;
    QTreeView *m_patternView;
    QStandardItemModel *m_patterns;
    QSortFilterProxyModel *m_filtered;
    QTableWidget *m_preview;
    QPlainTextEdit *m_summary;
    QLineEdit *m_routeEdit;
    QCheckBox *m_lookalikes;
    QCheckBox *m_company;
    QStringList m_companies;
    QPushButton *m_importButton;
};

} // namespace gtfsdialog
