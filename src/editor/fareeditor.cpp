/*
 * Runs the editor window: it builds the menus, loads and saves the fare file, and passes the
 * user's edits to m_model. The undo stack's clean state marks what was last loaded or saved, and
 * its signals refresh the title and status line. Opening from the menu and closing the window
 * first go through mayDrop, while openFile replaces the table without asking. Saving always ends
 * in saveTo, which commits the open cell editor before it reads the rows.
 */
#include "fareeditor.h"

#include "farefile.h"
#include "farestagedialog.h"
#include "fareview.h"

#include "host/messagebox.h"
#include "route/farecsv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>

#include <algorithm>

namespace editor {
namespace {

const QString Title = QStringLiteral("運賃データの編集");
const QString FareFilter = QStringLiteral("運賃データ (*.hy3);;すべてのファイル (*)");
const QString CsvFilter = QStringLiteral("CSV (*.csv);;すべてのファイル (*)");

// Enter answers yes. Escape presses the cancel button, and whatever is neither yes nor no counts
// as Cancel, so an unclear answer never loses changes.
FareEditor::SaveAnswer askOnScreen(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::Question, Title, text, QMessageBox::NoButton, owner);
    QPushButton *yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return FareEditor::SaveAnswer::Save;
    if (box.clickedButton() == no)
        return FareEditor::SaveAnswer::Discard;
    return FareEditor::SaveAnswer::Cancel;
}

// The path is empty when the user cancels; the callers test for that.
QString chooseOnScreen(QWidget *owner, const QString &title, const QString &start, const QString &filter, bool save)
{
    return save ? QFileDialog::getSaveFileName(owner, title, start, filter)
                : QFileDialog::getOpenFileName(owner, title, start, filter);
}

} // namespace

FareEditor::FareEditor(host::MessageBoxService &boxes, QWidget *parent)
    : QMainWindow(parent), m_boxes(boxes), m_model(m_undo), m_view(new FareView(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("FareEditor"));
    // mayDrop, saveAs and the menu's file choosers call through these two members, so assigning
    // others replaces the dialogs everywhere.
    askSaveChanges = askOnScreen;
    chooseFile = chooseOnScreen;
    m_view->setObjectName(QStringLiteral("fareTable"));
    // The view needs its model before selectionModel() is used further down; a view without a
    // model has no selection model to connect to.
    m_view->setFareModel(&m_model);
    setCentralWidget(m_view);
    m_status->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(m_status, 1);
    buildActions();
    showAllColumns(false);
    resize(1000, 640);

    connect(&m_model, &FareTableModel::refused, this, &FareEditor::showStatus);
    connect(&m_undo, &QUndoStack::cleanChanged, this, &FareEditor::updateTitle);
    // A message about an earlier step is outdated once the undo position moves, so it is cleared,
    // unless a marked cell still has its reason to show. Code that changes the table and then
    // reports on it must therefore set its message last.
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        if (m_model.markReason().isEmpty())
            showStatus({});
    });
    // The reason of a marked cell whenever it is the current one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_model.isMarked(current))
            showStatus(m_model.markReason());
    });
    // The window starts on a new document with no path, so the first save asks for a file name.
    m_model.reset(newFareDocument().rows);
    updateTitle();
}

FareEditor::~FareEditor() = default;

namespace {

// A menu entry with its shortcut, for the whole window.
template<typename Slot>
QAction *addEntry(QObject *receiver, QMenu *menu, const QString &text, const QKeySequence &key, Slot slot)
{
    QAction *a = menu->addAction(text);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // The receiver is the connection's context: once it is destroyed, the entry no longer calls
    // the slot.
    QObject::connect(a, &QAction::triggered, receiver, slot);
    return a;
}

} // namespace

void FareEditor::buildActions()
{
    buildFileMenu();
    QMenu *edit = buildEditMenu();
    // The row entries must be in the menu before its actions go to the view. actions() returns the
    // list as it stands, so an entry added later would be absent from the context menu.
    addRowEntries(edit);

    // The same edits under the right mouse button.
    m_view->addActions(edit->actions());
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    addEntry(this, tools, QStringLiteral("運賃段階で埋める(&F)..."), {}, [this] { fillStages(); });
    addEntry(this, tools, QStringLiteral("選択範囲の運賃を2倍(&W)"), {},
             [this] { m_model.doubleFares(m_view->selectionModel()->selectedIndexes()); });
    addEntry(this, tools, QStringLiteral("整理券番号を1から振り直す(&R)"), {}, [this] { m_model.renumberTickets(); });

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    m_allColumns = view->addAction(QStringLiteral("データ列25～150を表示(&A)"));
    m_allColumns->setCheckable(true);
    // toggled also fires when openFile sets the check mark from code, not only on a click.
    connect(m_allColumns, &QAction::toggled, this, [this](bool on) { showAllColumns(on); });
}

void FareEditor::buildFileMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    addEntry(this, file, QStringLiteral("開く(&O)..."), QKeySequence::Open, [this] { openChosen(); });
    addEntry(this, file, QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addEntry(this, file, QStringLiteral("名前を付けて保存(&A)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
             [this] { saveAs(); });
    file->addSeparator();
    addEntry(this, file, QStringLiteral("CSVから読み込む(&I)..."), {}, [this] { importChosen(); });
    addEntry(this, file, QStringLiteral("CSVに書き出す(&E)..."), {}, [this] { exportChosen(); });
    file->addSeparator();
    // close() leads to closeEvent, so this entry asks about unsaved changes just as the window's
    // own close button does.
    addEntry(this, file, QStringLiteral("閉じる(&C)"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
}

// Returns the menu ending in a separator, ready for addRowEntries to append to.
QMenu *FareEditor::buildEditMenu()
{
    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // Actions made by the stack enable and disable themselves as there is something to undo or
    // redo, so nothing here has to track that.
    QAction *undo = m_undo.createUndoAction(this, QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = m_undo.createRedoAction(this, QStringLiteral("やり直し"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    addEntry(this, edit, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copySelection(); });
    addEntry(this, edit, QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { paste(); });
    addEntry(this, edit, QStringLiteral("消去(&D)"), {},
             [this] { m_model.clearCells(m_view->selectionModel()->selectedIndexes()); });
    edit->addSeparator();
    return edit;
}

// Each entry works on the row span the view reports and takes a negative first row as no rows. The
// model's row methods answer with an empty text on success; only then does the selection move to
// the rows concerned.
void FareEditor::addRowEntries(QMenu *edit)
{
    // The plus key comes with Shift on most keyboards, without it on the keypad.
    QAction *insertAbove =
        addEntry(this, edit, QStringLiteral("上に行を挿入"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] {
            const FareView::RowSpan s = m_view->selectedRows();
            // Without a row span one empty row goes in at the top. With rows 3 and 4 selected, two
            // empty rows go in at 3 and the old ones move down to 5 and 6.
            const int at = std::max(s.first, 0);
            if (m_model.insertEmptyRows(at, std::max(s.count, 1)).isEmpty())
                selectRows(at, std::max(s.count, 1));
        });
    // setShortcuts replaces the shortcut given to addEntry, so the plain Ctrl and plus key has to
    // be listed again.
    insertAbove->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
    addEntry(this, edit, QStringLiteral("下に行を挿入"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        const FareView::RowSpan s = m_view->selectedRows();
        // Without a row span the new row goes to the end of the table; after rows 3 and 4 the
        // place is 3 + 2 = 5.
        const int at = s.first < 0 ? m_model.rowCount() : s.first + s.count;
        if (m_model.insertEmptyRows(at, std::max(s.count, 1)).isEmpty())
            selectRows(at, std::max(s.count, 1));
    });
    addEntry(this, edit, QStringLiteral("行を複製"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        const FareView::RowSpan s = m_view->selectedRows();
        // The copies stand directly below the originals and become the selection, so repeating the
        // command duplicates the copies.
        if (s.first >= 0 && m_model.duplicateRows(s.first, s.count).isEmpty())
            selectRows(s.first + s.count, s.count);
    });
    addEntry(this, edit, QStringLiteral("行を削除"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] {
        const FareView::RowSpan s = m_view->selectedRows();
        if (s.first >= 0)
            m_model.deleteRows(s.first, s.count);
    });
    addEntry(this, edit, QStringLiteral("行を上へ移動"), QKeySequence(Qt::ALT | Qt::Key_Up), [this] {
        const FareView::RowSpan s = m_view->selectedRows();
        // A first row above 0 rules out both the missing span and rows already at the top.
        if (s.first > 0 && m_model.moveRows(s.first, s.count, -1).isEmpty())
            selectRows(s.first - 1, s.count);
    });
    addEntry(this, edit, QStringLiteral("行を下へ移動"), QKeySequence(Qt::ALT | Qt::Key_Down), [this] {
        const FareView::RowSpan s = m_view->selectedRows();
        // There must be a row below the span to change places with: rows 3 and 4 can move down
        // only in a table of at least 6 rows.
        if (s.first >= 0 && s.first + s.count < m_model.rowCount() && m_model.moveRows(s.first, s.count, 1).isEmpty())
            selectRows(s.first + 1, s.count);
    });
}

// Puts the file's rows in place of the present ones. A missing file is no failure: it starts a new
// document under that path. On any other load error the table, path and tail stay as they were and
// the result is false.
bool FareEditor::openFile(const QString &path)
{
    const DocumentLoad load = loadFareDocument(path);
    if (!load.error.isEmpty() && !load.missing) {
        error(load.error);
        return false;
    }
    const FareDocument doc = load.missing ? newFareDocument() : load.document;
    m_path = QFileInfo(path).absoluteFilePath();
    // Kept from the file only to be handed back to saveFareDocument when saving.
    m_tail = doc.tail;
    m_model.reset(doc.rows);
    // Comes after the reset, so that the freshly loaded rows are the state that counts as saved.
    m_undo.setClean();
    // True when some row has a value other than 0 past the 24 fare columns. Those columns are then
    // shown, so that existing data is not hidden from the user.
    bool beyondFares = false;
    for (const EditorRow &row : doc.rows)
        beyondFares = beyondFares
            || std::any_of(row.record.Cols.begin() + route::FareCellCount, row.record.Cols.end(),
                           [](qint16 v) { return v != 0; });
    m_allColumns->setChecked(beyondFares);
    // setChecked emits toggled only when the mark changes; this call sets the columns in either
    // case.
    showAllColumns(beyondFares);
    updateTitle();
    showStatus(load.missing ? QStringLiteral("新しいファイルです。保存すると作られます。") : doc.notices.join(u' '));
    m_view->setCurrentIndex(m_model.index(0, NameColumn));
    m_view->setFocus();
    return true;
}

// True only when the rows were written. A cancelled file dialog gives false, which mayDrop relies
// on to keep the window open.
bool FareEditor::save()
{
    return m_path.isEmpty() ? saveAs() : saveTo(m_path);
}

bool FareEditor::saveAs()
{
    const QString path = chooseFile(this, QStringLiteral("名前を付けて保存"), m_path, FareFilter, true);
    return !path.isEmpty() && saveTo(path);
}

// Commits, checks and writes in that order, and takes over the new path only after the write has
// succeeded. A failed save under another name thus leaves the document attached to its former file
// and still marked as changed.
bool FareEditor::saveTo(const QString &path)
{
    // Text still in the cell editor has to reach the model before the rows are read; if it cannot
    // be committed, nothing is written.
    if (!m_view->commitOpenEditor())
        return false;
    if (const QString refusal = saveRefusal(m_model.rows()); !refusal.isEmpty()) {
        showStatus(refusal);
        error(refusal);
        return false;
    }
    if (const QString failure = saveFareDocument(path, m_model.rows(), m_tail); !failure.isEmpty()) {
        error(failure);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    // Marks the present undo position as the saved one: undoing past it makes the document
    // modified, and redoing back to it makes it unmodified again.
    m_undo.setClean();
    updateTitle();
    showStatus(QStringLiteral("%1 に保存しました。").arg(QFileInfo(m_path).fileName()));
    emit saved(m_path);
    return true;
}

// Replaces the rows by those of a CSV file. The path and the tail stay, so a later save goes to
// the fare file that was open and not to the CSV.
bool FareEditor::importCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error(QStringLiteral("%1 を開けません: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.read(64 * 1024 * 1024);
    farecsv::ParseResult parsed = farecsv::parse(bytes);
    if (!parsed.error.isEmpty()) {
        // The strict parse failed. A second, lenient one finds out whether lookalike characters
        // are the only obstacle; the question is asked only if that parse succeeds, and its
        // records are used only after a yes.
        const farecsv::ParseResult lenient = farecsv::parse(bytes, true);
        const bool lookalikes = lenient.error.isEmpty();
        if (!lookalikes
            || m_boxes.show(this,
                            QStringLiteral("CSVの停留所名にShift_JISでは似た文字でしか表せない文字があります。\n%1\n\n"
                                           "似た文字に置き換えて読み込みますか？")
                                .arg(parsed.error),
                            Title, host::MsgIcon::Question, host::MsgButtons::YesNo)
                != host::MsgAnswer::Yes) {
            // A user who declined the replacement already knows why nothing was read, so the error
            // box is kept for files that fail both parses.
            if (!lookalikes)
                error(QStringLiteral("%1 を読み込めません。\n%2").arg(path, parsed.error));
            return false;
        }
        parsed = lenient;
    }
    m_model.replaceAll(parsed.records);
    m_view->setCurrentIndex(m_model.index(0, NameColumn));
    // Set after the rows are replaced, because a move of the undo position clears the status line.
    showStatus(QStringLiteral("%1 から%2の停留所を読み込みました。")
                   .arg(QFileInfo(path).fileName())
                   .arg(parsed.records.size()));
    return true;
}

// Writes a copy only: neither the document's path nor its clean state changes, so unsaved edits
// still count as unsaved afterwards.
bool FareEditor::exportCsv(const QString &path)
{
    if (!m_view->commitOpenEditor())
        return false;
    QList<route::FareRecord> records;
    for (const EditorRow &row : m_model.rows())
        records << row.record;
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray csv = farecsv::write(records);
    // The tests run in order, so commit is reached only after every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        error(QStringLiteral("%1 に書き出せません: %2").arg(path, file.errorString()));
        return false;
    }
    showStatus(QStringLiteral("%1 に書き出しました。").arg(QFileInfo(path).fileName()));
    return true;
}

void FareEditor::copySelection()
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    if (selection.isEmpty())
        return;
    // Cells picked in several separate blocks have no single rectangle to write as lines and tabs,
    // so the user is told and the clipboard keeps its contents.
    if (selection.size() != 1) {
        showStatus(QStringLiteral("コピーできるのは長方形の1つの範囲だけです。"));
        return;
    }
    const QItemSelectionRange &range = selection.first();
    QList<QStringList> block;
    for (int r = range.top(); r <= range.bottom(); ++r) {
        QStringList line;
        for (int c = range.left(); c <= range.right(); ++c)
            line << m_model.data(m_model.index(r, c)).toString();
        block << line;
    }
    QGuiApplication::clipboard()->setText(toTsv(block));
}

// Pastes at the top left cell of a single selected range, otherwise at the current cell, and at
// the table's first cell when there is none.
void FareEditor::paste()
{
    QList<QStringList> block = fromTsv(QGuiApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    const QItemSelection selection = m_view->selectionModel()->selection();
    QModelIndex at = m_view->currentIndex();
    // One value into a selected range fills the range, as in a spreadsheet.
    if (selection.size() == 1) {
        const QItemSelectionRange &range = selection.first();
        at = m_model.index(range.top(), range.left());
        if (block.size() == 1 && block.first().size() == 1 && (range.height() > 1 || range.width() > 1))
            block = QList<QStringList>(range.height(), QStringList(range.width(), block.first().first()));
    }
    if (!at.isValid())
        at = m_model.index(0, 0);
    // Pasted lines may differ in length; the longest one decides how wide the new selection is.
    int width = 0;
    for (const QStringList &line : block)
        width = std::max(width, int(line.size()));
    // A text in return means the paste was refused, and the selection then stays where it was.
    if (!m_model.pasteBlock(std::max(at.row(), 0), std::max(at.column(), 0), block).isEmpty())
        return;
    // Selects what was pasted: a block of 2 lines by 3 fields at row 4, column 2 covers rows 4 to
    // 5 and columns 2 to 4.
    m_view->selectionModel()->select(
        QItemSelection(m_model.index(at.row(), at.column()),
                       m_model.index(at.row() + int(block.size()) - 1, at.column() + width - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void FareEditor::closeEvent(QCloseEvent *event)
{
    if (mayDrop())
        event->accept();
    else
        event->ignore();
}

// True when the present table may be given up: nothing has changed, the changes were saved, or the
// user discards them.
bool FareEditor::mayDrop()
{
    // Text typed but not yet committed counts as a change.
    const bool committed = m_view->commitOpenEditor();
    if (committed && !isModified())
        return true;
    const QString name = m_path.isEmpty() ? QStringLiteral("新しい運賃データ") : QFileInfo(m_path).fileName();
    switch (askSaveChanges(this, QStringLiteral("%1 への変更を保存しますか？").arg(name))) {
    case SaveAnswer::Save:
        // Text the cell editor would not commit cannot be saved, so the answer is no and the user
        // stays in the window to correct it.
        return committed && save();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

// The question comes before the file dialog. Choosing to discard drops nothing yet: the table is
// replaced only once a file has been picked and loaded.
void FareEditor::openChosen()
{
    if (!mayDrop())
        return;
    const QString path =
        chooseFile(this, QStringLiteral("運賃データを開く"), QFileInfo(m_path).absolutePath(), FareFilter, false);
    if (!path.isEmpty())
        openFile(path);
}

void FareEditor::importChosen()
{
    const QString path =
        chooseFile(this, QStringLiteral("CSVから読み込む"), QFileInfo(m_path).absolutePath(), CsvFilter, false);
    if (!path.isEmpty())
        importCsv(path);
}

void FareEditor::exportChosen()
{
    // completeBaseName cuts only the last suffix, so 1.a.hy3 proposes route1.a.csv; a document
    // without a path proposes route.csv.
    const QFileInfo info(m_path);
    // As the examples name a route's source: route1.csv for 1.hy3.
    const QString start =
        info.absoluteDir().filePath(QStringLiteral("route") + info.completeBaseName() + QStringLiteral(".csv"));
    const QString path = chooseFile(this, QStringLiteral("CSVに書き出す"), start, CsvFilter, true);
    if (!path.isEmpty())
        exportCsv(path);
}

void FareEditor::fillStages()
{
    // The selected data columns, else the 24 fare columns.
    int first = route::DataColumns + 1, last = 0;
    // first starts past the last data column and last at 0, so the first data cell found sets
    // both. Selected table columns 3 and 6 give data columns 2 to 5, including those between. A
    // last still at 0 means no data column was selected.
    for (const QModelIndex &i : m_view->selectionModel()->selectedIndexes()) {
        if (i.column() >= FirstDataColumn) {
            first = std::min(first, dataColumnOf(i.column()));
            last = std::max(last, dataColumnOf(i.column()));
        }
    }
    if (last == 0) {
        first = 1;
        last = route::FareCellCount;
    }
    FareStageDialog dialog(first, last, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The columns filled are those chosen in the dialog; the range worked out above is only what
    // it starts from.
    if (const std::optional<FareStageDialog::Choice> c = dialog.choice())
        m_model.fillFareStages(c->firstColumn, c->lastColumn, c->stages);
}

// Selects whole rows and keeps the cursor in its column. The current cell is set first because
// setCurrentIndex changes the selection itself; the other way round it would undo the row
// selection.
void FareEditor::selectRows(int first, int count)
{
    const QModelIndex top = m_model.index(first, 0);
    m_view->setCurrentIndex(m_model.index(first, std::max(m_view->currentIndex().column(), 0)));
    m_view->selectionModel()->select(QItemSelection(top, m_model.index(first + count - 1, ColumnCount - 1)),
                                     QItemSelectionModel::ClearAndSelect);
}

// Starts at table column 2 + 24 = 26, which is data column 25, so the name, the ticket number and
// the fare columns are never hidden. Hidden columns stay in the model and are saved as usual.
void FareEditor::showAllColumns(bool shown)
{
    for (int c = FirstDataColumn + route::FareCellCount; c < ColumnCount; ++c)
        m_view->setColumnHidden(c, !shown);
}

void FareEditor::updateTitle()
{
    const QString name = m_path.isEmpty() ? QStringLiteral("新しい運賃データ") : QFileInfo(m_path).fileName();
    // Qt replaces [*] with its modified mark, or with nothing, according to setWindowModified.
    // Passing both texts to one arg call keeps a percent sign in a file name from being taken for
    // a placeholder.
    setWindowTitle(QStringLiteral("%1 - %2[*]").arg(Title, name));
    setWindowModified(isModified());
}

void FareEditor::showStatus(const QString &text)
{
    m_status->setText(text);
}

void FareEditor::error(const QString &text)
{
    m_boxes.show(this, text, Title, host::MsgIcon::Error, host::MsgButtons::Ok);
}

} // namespace editor
