/*
 * Lets the user load a GTFS feed, pick one of its patterns, preview the fares and write them out
 * as a route. loadFeed() runs m_loader on a worker thread, which posts back to the dialog;
 * feedLoaded() then stores the feed and fillPatterns() lists it. Selecting a row or toggling the
 * look-alike box runs showPlan(), which rebuilds m_plan from m_feed, and importRoute() writes that
 * same m_plan. A pattern of -1 or a non-empty error in m_plan means there is nothing to import.
 * m_thread is non-null while a load is pending, and m_cancel carries the stop request to the
 * worker.
 */
#include "gtfsdialog/gtfsimportdialog.h"

#include "host/choosers.h"
#include "host/messagebox.h"
#include "route/dataio.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace gtfsdialog {
namespace {

const QString Title = QStringLiteral("GTFSから取り込む");
// Holds a row's index into m_feed.patterns, so that a row is still traced to its pattern when
// filtering has shifted the rows.
constexpr int PatternRole = Qt::UserRole + 1;

template<typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// The controls must exist before setLoadingState(), which dereferences them. With the default plan
// (pattern -1) it leaves the import button disabled.
GtfsImportDialog::GtfsImportDialog(host::MessageBoxService &boxes, host::ChooserService &choosers, QWidget *parent)
    : QDialog(parent), m_boxes(boxes), m_choosers(choosers)
{
    setWindowTitle(Title);
    buildControls();
    setLoadingState(false);
    resize(980, 640);
}

GtfsImportDialog::~GtfsImportDialog()
{
    // The worker reports to this dialog: it must end first.
    if (m_thread) {
        // Raised before the wait, so that the loader is told to stop at its next progress report
        // instead of reading the feed to the end.
        m_cancel->store(true);
        m_thread->wait();
    }
}

void GtfsImportDialog::buildControls()
{
    auto *v = new QVBoxLayout(this);
    buildFeedRows(v);
    buildPatternViews(v);
    QPushButton *close = buildBottomRow(v);

    // Enter in the feed field loads the feed; it must press no button too
    // (while loading, the default would be 中止).
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Comes last because it connects the widgets built above, and the pattern view's selection
    // model belongs to the model set there.
    connectControls(close);
}

void GtfsImportDialog::buildFeedRows(QVBoxLayout *v)
{
    v->addWidget(
        new QLabel(QStringLiteral("GTFS-JP（標準的なバス情報フォーマット）のZIPファイルまたはフォルダー："), this));
    auto *feedRow = new QHBoxLayout;
    m_feedEdit = named(new QLineEdit(this), "feedEdit");
    m_zipButton = named(new QPushButton(QStringLiteral("ZIPファイル..."), this), "zipButton");
    m_folderButton = named(new QPushButton(QStringLiteral("フォルダー..."), this), "folderButton");
    feedRow->addWidget(m_feedEdit, 1);
    feedRow->addWidget(m_zipButton);
    feedRow->addWidget(m_folderButton);
    v->addLayout(feedRow);

    auto *progressRow = new QHBoxLayout;
    m_progress = named(new QProgressBar(this), "progressBar");
    m_cancelButton = named(new QPushButton(QStringLiteral("中止"), this), "cancelButton");
    m_feedLabel = named(new QLabel(this), "feedLabel");
    progressRow->addWidget(m_feedLabel, 1);
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancelButton);
    v->addLayout(progressRow);
}

void GtfsImportDialog::buildPatternViews(QVBoxLayout *v)
{
    m_filterEdit = named(new QLineEdit(this), "filterEdit");
    m_filterEdit->setPlaceholderText(QStringLiteral("系統・系統名・行先で絞り込み"));
    m_filterEdit->setClearButtonEnabled(true);
    v->addWidget(m_filterEdit);

    auto *split = new QSplitter(Qt::Horizontal, this);
    // The seven columns are filled by position in fillPatterns(); the two lists must keep the same
    // order.
    m_patterns = new QStandardItemModel(0, 7, this);
    m_patterns->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("系統"), QStringLiteral("系統名"),
                                           QStringLiteral("行先"), QStringLiteral("停留所"), QStringLiteral("便数"),
                                           QStringLiteral("便")});
    m_filtered = new QSortFilterProxyModel(this);
    m_filtered->setSourceModel(m_patterns);
    // -1 matches the filter text against all columns, not just the first.
    m_filtered->setFilterKeyColumn(-1);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_patternView = named(new QTreeView(split), "patternView");
    m_patternView->setModel(m_filtered);
    m_patternView->setRootIsDecorated(false);
    m_patternView->setUniformRowHeights(true);
    m_patternView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_preview = named(new QTableWidget(split), "previewTable");
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->setDefaultSectionSize(20);
    split->addWidget(m_patternView);
    split->addWidget(m_preview);
    split->setSizes({420, 560});
    v->addWidget(split, 1);
}

QPushButton *GtfsImportDialog::buildBottomRow(QVBoxLayout *v)
{
    m_summary = named(new QPlainTextEdit(this), "summaryView");
    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(130);
    v->addWidget(m_summary);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("系統番号："), this));
    m_routeEdit = named(new QLineEdit(this), "routeEdit");
    // The validator lets an empty field stand as unfinished input, so importRoute() checks the
    // number again.
    m_routeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,5}")), this));
    m_routeEdit->setMaximumWidth(80);
    bottom->addWidget(m_routeEdit);
    m_lookalikes = named(new QCheckBox(QStringLiteral("Shift_JISにない文字は似た文字で書く（〜 → ～ など）"), this),
                         "lookalikeCheck");
    bottom->addWidget(m_lookalikes);
    m_company = named(new QCheckBox(this), "companyCheck");
    m_company->setVisible(false);
    bottom->addWidget(m_company);
    bottom->addStretch();
    m_importButton = named(new QPushButton(QStringLiteral("取り込む"), this), "importButton");
    auto *close = named(new QPushButton(QStringLiteral("閉じる"), this), "closeButton");
    bottom->addWidget(m_importButton);
    bottom->addWidget(close);
    v->addLayout(bottom);
    // Handed back instead of kept in a member, since it is needed just once more, for its
    // connection.
    return close;
}

void GtfsImportDialog::connectControls(QPushButton *close)
{
    connect(m_zipButton, &QPushButton::clicked, this, &GtfsImportDialog::chooseZip);
    connect(m_folderButton, &QPushButton::clicked, this, &GtfsImportDialog::chooseFolder);
    connect(m_feedEdit, &QLineEdit::returnPressed, this, [this] { loadFeed(m_feedEdit->text()); });
    connect(m_cancelButton, &QPushButton::clicked, this, &GtfsImportDialog::cancelLoad);
    // As a fixed string, typed characters such as "(" or "*" are matched literally.
    connect(m_filterEdit, &QLineEdit::textChanged, m_filtered, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_patternView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GtfsImportDialog::showPlan);
    // The option changes how names are written, so the whole plan is made anew.
    connect(m_lookalikes, &QCheckBox::toggled, this, &GtfsImportDialog::showPlan);
    // The button follows the plan alone; whether the digits form a route number is checked on
    // import. During a load the plan is empty, so typing here cannot enable it.
    connect(m_routeEdit, &QLineEdit::textChanged, this,
            [this] { m_importButton->setEnabled(m_plan.error.isEmpty() && m_plan.pattern >= 0); });
    connect(m_importButton, &QPushButton::clicked, this, &GtfsImportDialog::importRoute);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Must be called before an import, which writes into these folders. The number offered is free in
// the fare folder and replaces whatever the field held.
void GtfsImportDialog::setFolders(const QString &fareFolder, const QString &tapeFolder)
{
    m_fareFolder = fareFolder;
    m_tapeFolder = tapeFolder;
    m_routeEdit->setText(gtfs::firstFreeRouteNumber(fareFolder));
}

// Offers again at once, so the list may arrive before or after a plan was made.
void GtfsImportDialog::setTicketCompanies(const QStringList &companies)
{
    m_companies = companies;
    offerCompany();
}

// The agency must equal a company name exactly, including case. The box is ticked anew whenever
// the offer stands, so unticking it does not carry over to the next plan.
void GtfsImportDialog::offerCompany()
{
    const bool offered =
        m_plan.error.isEmpty() && !m_plan.agencyName.isEmpty() && m_companies.contains(m_plan.agencyName);
    m_company->setVisible(offered);
    m_company->setChecked(offered);
    if (offered)
        m_company->setText(QStringLiteral("整理券の社名を「%1」にする").arg(m_plan.agencyName));
}

// isVisible() is also false while the dialog itself is hidden, so the choice has to be read while
// the dialog is still shown.
QString GtfsImportDialog::chosenCompany() const
{
    return m_company->isVisible() && m_company->isChecked() ? m_plan.agencyName : QString();
}

void GtfsImportDialog::chooseZip()
{
    // The chooser takes a Windows filter: description and pattern separated by NUL, with a double
    // NUL at the end. The %1 places become those NULs.
    const QString path =
        m_choosers.Qv3FileDlg(this, 0, QStringLiteral("GTFS-JP (*.zip)%1*.zip%1%1").arg(QChar(0)), QString(), Title);
    if (!path.isEmpty())
        loadFeed(path);
}

void GtfsImportDialog::chooseFolder()
{
    const QString path = m_choosers.Qv3FolderDlg(this, QStringLiteral("GTFS-JPのファイルがあるフォルダー"));
    if (!path.isEmpty())
        loadFeed(path);
}

// Also serves to refresh the import button after m_plan changed, which is why showPlan() calls it
// with false.
void GtfsImportDialog::setLoadingState(bool loading)
{
    m_progress->setVisible(loading);
    m_cancelButton->setVisible(loading);
    m_feedEdit->setEnabled(!loading);
    m_zipButton->setEnabled(!loading);
    m_folderButton->setEnabled(!loading);
    m_importButton->setEnabled(!loading && m_plan.error.isEmpty() && m_plan.pattern >= 0);
}

void GtfsImportDialog::loadFeed(const QString &path)
{
    // One load at a time: m_thread stays set until feedLoaded() has run, and a request made before
    // that is ignored.
    if (m_thread || path.isEmpty())
        return;
    m_feedEdit->setText(path);
    // Rows go before the feed they index. Losing the current row can run showPlan(), which ends in
    // setLoadingState(false), so the loading state is set further down, after this.
    m_patterns->removeRows(0, m_patterns->rowCount());
    m_feed = {};
    m_plan = {};
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_summary->clear();
    m_feedLabel->setText(QStringLiteral("読み込み中..."));
    // An empty range shows a busy bar until showProgress() learns a total.
    m_progress->setRange(0, 0);
    setLoadingState(true);

    // A fresh flag for this load, so an earlier cancel cannot stop it. The worker shares ownership
    // through its own copy.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    auto cancel = m_cancel;
    // The dialog outlives the worker (its destructor waits), so the worker
    // may post to it; each post runs on the dialog's thread.
    m_thread = QThread::create([this, path, cancel, load = m_loader] {
        gtfs::LoadResult result = load(path, [this, cancel](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
            // Returning false asks the loader to stop.
            return !cancel->load();
        });
        // Posted after the progress reports, so it also arrives after them. The shared pointer
        // lets the functor be copied without copying the feed.
        QMetaObject::invokeMethod(
            this, [this, r = std::make_shared<gtfs::LoadResult>(std::move(result))] { feedLoaded(*r); },
            Qt::QueuedConnection);
    });
    // The result is posted before the thread finishes, so feedLoaded() is queued ahead of this
    // deletion and can still wait on the thread.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

// Just asks; the load ends when feedLoaded() arrives, which enables the button again.
void GtfsImportDialog::cancelLoad()
{
    if (m_cancel)
        m_cancel->store(true);
    m_cancelButton->setEnabled(false);
}

// A total of 5,000,000 bytes gives the range 0 to 4883, and done = total gives 4882. The + 1 keeps
// a feed below 1 KiB from producing the range 0 to 0, which would mean a busy bar.
void GtfsImportDialog::showProgress(qint64 done, qint64 total)
{
    // Without a known total the busy bar stays.
    if (!m_thread || total <= 0)
        return;
    // In KiB, so that feeds of gigabytes fit the bar's int.
    m_progress->setRange(0, int(total / 1024) + 1);
    m_progress->setValue(int(done / 1024));
}

void GtfsImportDialog::feedLoaded(const gtfs::LoadResult &result)
{
    // The worker has nothing left to do after posting the result, so this wait is short. Clearing
    // the pointer permits the next load.
    if (m_thread) {
        m_thread->wait();
        m_thread = nullptr;
    }
    m_cancelButton->setEnabled(true);
    setLoadingState(false);
    // On a cancel or an error m_feed stays empty, as loadFeed() left it.
    if (result.cancelled) {
        m_feedLabel->setText(QStringLiteral("読み込みを中止しました。"));
        return;
    }
    if (!result.error.isEmpty()) {
        m_feedLabel->setText(QStringLiteral("読み込めませんでした。"));
        m_summary->setPlainText(result.error);
        m_boxes.show(this, QStringLiteral("GTFSのデータを読み込めません。\n%1").arg(result.error), Title,
                     host::MsgIcon::Critical);
        return;
    }
    // Stored before the list is filled, because selecting the first row there already plans from
    // m_feed.
    m_feed = result.feed;
    fillPatterns();
}

// Appends to a list that loadFeed() has emptied. It relies on p.route being a valid index and on a
// pattern having at least one trip, whose id stands for the pattern in the last column.
void GtfsImportDialog::fillPatterns()
{
    QStringList agencies;
    for (const gtfs::Agency &a : m_feed.agencies)
        agencies << a.name;
    m_feedLabel->setText(QStringLiteral("事業者：%1　系統 %2・パターン %3")
                             .arg(agencies.join(QStringLiteral("、")))
                             .arg(m_feed.routes.size())
                             .arg(m_feed.patterns.size()));
    for (qsizetype i = 0; i < m_feed.patterns.size(); ++i) {
        const gtfs::Pattern &p = m_feed.patterns[i];
        const gtfs::Route &r = m_feed.routes[p.route];
        QStringList names;
        for (const QString &n : {r.shortName, r.longName})
            if (!n.isEmpty())
                names << n;
        QList<QStandardItem *> row;
        for (const QString &text :
             {QString::number(i + 1), r.id, names.join(u' '), p.headsign, QString::number(p.stops.size()),
              QString::number(p.trips.size()), m_feed.trips[p.trips.first()].id})
            row << new QStandardItem(text);
        // Set on every cell, since the current index may lie in any column.
        for (QStandardItem *item : row) {
            item->setEditable(false);
            item->setData(int(i), PatternRole);
        }
        m_patterns->appendRow(row);
    }
    for (int c = 0; c < m_patterns->columnCount(); ++c)
        m_patternView->resizeColumnToContents(c);
    // Selecting the first row that passes the filter runs showPlan(), so a preview appears without
    // a click.
    if (m_filtered->rowCount() > 0)
        m_patternView->setCurrentIndex(m_filtered->index(0, 0));
}

// The proxy passes the role through from the source model, so the index needs no mapping.
int GtfsImportDialog::currentPattern() const
{
    const QModelIndex i = m_patternView->currentIndex();
    return i.isValid() ? i.data(PatternRole).toInt() : -1;
}

void GtfsImportDialog::showPlan()
{
    const int pattern = currentPattern();
    m_preview->clear();
    m_preview->setRowCount(0);
    // Reset first, so that leaving early cannot keep the former pattern's plan importable.
    m_plan = {};
    if (pattern < 0) {
        offerCompany();
        setLoadingState(false);
        return;
    }
    gtfs::ImportOptions options;
    options.replaceLookalikes = m_lookalikes->isChecked();
    m_plan = gtfs::planImport(m_feed, pattern, options);
    m_summary->setPlainText(m_plan.error.isEmpty() ? gtfs::importSummary(m_feed, m_plan) : m_plan.error);
    offerCompany();
    setLoadingState(false);
    if (!m_plan.error.isEmpty())
        return;

    // A record has FareCellCount fare cells, so no column is made beyond them. Ticket t sits in
    // column t + 1, after name and ticket number: 3 tickets give 5 columns, with ticket 3 in
    // column 4.
    const int cells = qMin(m_plan.ticketNumbers, route::FareCellCount);
    QStringList header{QStringLiteral("停留所名"), QStringLiteral("整理券")};
    for (int t = 1; t <= cells; ++t)
        header << QString::number(t);
    m_preview->setColumnCount(int(header.size()));
    m_preview->setHorizontalHeaderLabels(header);
    m_preview->setRowCount(int(m_plan.records.size()));
    for (int r = 0; r < m_plan.records.size(); ++r) {
        const route::FareRecord &rec = m_plan.records[r];
        m_preview->setItem(r, 0, new QTableWidgetItem(rec.Chimei));
        m_preview->setItem(r, 1, new QTableWidgetItem(rec.SeiriNum > 0 ? QString::number(rec.SeiriNum) : QString()));
        for (int t = 1; t <= cells; ++t) {
            // Blank where the board shows nothing.
            auto *item = new QTableWidgetItem(rec.col(t) != 0 ? QString::number(rec.col(t)) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_preview->setItem(r, t + 1, item);
        }
    }
    // A missing fare shows blank on the board; here it is marked.
    for (const gtfs::StopPair &p : m_plan.missing) {
        // A fare missing from stop 2, which has ticket 2, to stop 5 marks row 5, column 3. A
        // ticket number outside the shown columns is skipped.
        const int t = m_plan.records[p.from].SeiriNum;
        QTableWidgetItem *item = t >= 1 && t <= cells ? m_preview->item(p.to, t + 1) : nullptr;
        // Stops that share a number share a column, so another of them may have supplied a fare
        // here; such a cell is not marked.
        if (item && item->text().isEmpty()) {
            item->setBackground(QColor(0xff, 0xc8, 0xc8));
            item->setToolTip(QStringLiteral("運賃がありません"));
        }
    }
    m_preview->resizeColumnsToContents();
}

void GtfsImportDialog::importRoute()
{
    if (!m_plan.error.isEmpty() || m_plan.pattern < 0)
        return;
    const QString routeNo = m_routeEdit->text();
    if (!gtfs::isRouteNumber(routeNo)) {
        m_boxes.show(this, QStringLiteral("系統番号は1～5桁の数字で入力してください。"), Title, host::MsgIcon::Error);
        return;
    }
    // The first try refuses existing files, so nothing is replaced before the user agrees.
    const gtfs::WrittenFiles first = gtfs::writeImport(m_plan, m_fareFolder, m_tapeFolder, routeNo, false);
    gtfs::WrittenFiles written = first;
    if (first.alreadyThere) {
        if (m_boxes.show(this, QStringLiteral("系統 %1 のデータは既にあります。上書きしますか？").arg(routeNo), Title,
                         host::MsgIcon::Question, host::MsgButtons::YesNo)
            != host::MsgAnswer::Yes)
            return;
        written = gtfs::writeImport(m_plan, m_fareFolder, m_tapeFolder, routeNo, true);
    }
    if (!written.error.isEmpty()) {
        m_boxes.show(this, QStringLiteral("取り込めませんでした。\n%1").arg(written.error), Title,
                     host::MsgIcon::Critical);
        return;
    }
    m_summary->setPlainText(gtfs::importSummary(m_feed, m_plan, &written)
                            + QStringLiteral("系統 %1 をリセットすると表示されます。").arg(routeNo));
    // Emitted once both files are written, so receivers can read them.
    emit imported(written.farePath, written.tapePath, routeNo);
}

// Does not wait for the worker; the destructor does.
void GtfsImportDialog::closeEvent(QCloseEvent *e)
{
    cancelLoad();
    QDialog::closeEvent(e);
}

} // namespace gtfsdialog
