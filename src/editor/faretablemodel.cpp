/*
 * Holds the rows of the fare table and turns edits into undoable replacements of a run of rows. An
 * edit method changes a copy of the rows, checks it and hands it to push(), which trims what
 * stayed the same and puts a command on the undo stack; the stack runs the command, and
 * replaceRows() then changes m_rows and tells the views. An edit that is not allowed goes to
 * refuse() instead, which leaves the rows alone, marks the cells at fault and emits the reason.
 * Methods that return text give an empty one when nothing was refused. reset() goes around all
 * this and empties the history.
 */
#include "faretablemodel.h"

#include <QColor>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

namespace editor {
namespace {

const QString RowLimitText = QStringLiteral("運賃表示器が扱える停留所は%1までです。これ以上行を増やせません。");

} // namespace

// Every edit of the table, from one cell to the whole of it: a run of rows
// replaced by others.
class ReplaceRows : public QUndoCommand
{
public:
    ReplaceRows(FareTableModel &model, int first, QList<EditorRow> before, QList<EditorRow> after, const QString &text)
        : QUndoCommand(text), m_model(model), m_first(first), m_before(std::move(before)), m_after(std::move(after))
    { }
    // redo() and undo() are the same replacement with the lists swapped. Inserting 2 rows at 5 has
    // an empty m_before: redo replaces 0 rows by 2, undo replaces 2 rows by 0. m_first fits both
    // ways because the stack replays commands strictly in order.
    void redo() override { m_model.replaceRows(m_first, int(m_before.size()), m_after); }
    void undo() override { m_model.replaceRows(m_first, int(m_after.size()), m_before); }

private:
    // Used only while a command runs, not when it is destroyed, so the stack may delete its
    // commands after the model is gone.
    FareTableModel &m_model;
    int m_first;
    QList<EditorRow> m_before, m_after;
};

// The stack is held by reference and must outlive the model's use of it. FareEditor declares its
// stack before the model, so it is built first and destroyed last.
FareTableModel::FareTableModel(QUndoStack &undo, QObject *parent) : QAbstractTableModel(parent), m_undo(undo) { }

int FareTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FareTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FareTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Editors get text as well, and setData() takes text back through checkCell().
        return cellValue(m_rows[index.row()], column).toString();
    case Qt::TextAlignmentRole:
        return column == NameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The mark is tested first, so a refused cell past the limit shows the mark and not the
        // grey. Rows count from 0 here, so with a limit of 301 the 302nd stop is the first grey
        // one.
        if (isMarked(index))
            return QColor(0xff, 0xc0, 0xc0);
        // Stops past the board's limit: the file cannot be saved with them.
        if (index.row() >= route::FareTableRows)
            return QColor(0xd8, 0xd8, 0xd8);
        return {};
    case Qt::ToolTipRole:
        return isMarked(index) ? m_markReason : QVariant();
    default:
        return {};
    }
}

QVariant FareTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::DisplayRole)
        return columnHeader(section);
    if (role == Qt::ToolTipRole)
        return columnToolTip(section);
    return {};
}

Qt::ItemFlags FareTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool FareTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    const CellCheck check = checkCell(index.column(), value.toString());
    if (!check.ok()) {
        refuse({index}, cellName(index.row(), index.column()) + QStringLiteral(": ") + check.refusal);
        return false;
    }
    EditorRow row = m_rows[index.row()];
    setCellValue(row, index.column(), check.value);
    // Entering the value already there succeeds without a history entry. The marks are cleared
    // here because push(), which otherwise does it, is not reached.
    if (row == m_rows[index.row()]) {
        clearMarks();
        return true;
    }
    push(index.row(), 1, {row}, QStringLiteral("%1の編集").arg(cellName(index.row(), index.column())));
    return true;
}

void FareTableModel::reset(const QList<EditorRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_marked.clear();
    m_markReason.clear();
    endResetModel();
    // The old commands hold positions and contents of the previous rows and would damage the new
    // ones. Clearing also leaves the stack clean, so FareEditor::isModified() is false after a
    // reset.
    m_undo.clear();
}

QString FareTableModel::pasteBlock(int row, int column, const QList<QStringList> &block)
{
    if (block.isEmpty() || row < 0 || column < 0)
        return {};
    // Lines may differ in length, so the longest decides whether the block fits. Cells to the
    // right of a shorter line keep their values.
    int width = 0;
    for (const QStringList &line : block)
        width = std::max(width, int(line.size()));
    if (column + width > ColumnCount)
        return refuse({}, QStringLiteral("貼り付ける範囲が最後の列(データ列%1)を越えます。").arg(route::DataColumns));
    const int end = row + int(block.size());
    // The limit counts only when the paste adds rows. In a file of 310 stops, pasting over
    // existing rows still works, while growing it to 311 is refused.
    if (end > m_rows.size() && end > route::FareTableRows)
        return refuse({}, RowLimitText.arg(route::FareTableRows));

    // Splits the target into rows that exist and rows to add. With 10 rows and 4 lines pasted at
    // row 8, last is 10: two rows are copied, two empty ones are added, and push() replaces 2 rows
    // by 4.
    const int last = std::min(end, int(m_rows.size()));
    QList<EditorRow> after = m_rows.mid(row, std::max(0, last - row));
    while (row + after.size() < end)
        after << EditorRow{};
    for (int r = 0; r < block.size(); ++r) {
        for (int c = 0; c < block[r].size(); ++c) {
            const CellCheck check = checkCell(column + c, block[r][c]);
            // One bad cell refuses the whole paste, as the cells before it were changed only in
            // the copy. For a row that does not exist yet index() is invalid; refuse() then marks
            // nothing but still reports the reason.
            if (!check.ok())
                return refuse({index(row + r, column + c)},
                              cellName(row + r, column + c) + QStringLiteral(": ") + check.refusal);
            setCellValue(after[r], column + c, check.value);
        }
    }
    push(row, std::max(0, last - row), after, QStringLiteral("貼り付け"));
    return {};
}

QString FareTableModel::clearCells(const QModelIndexList &cells)
{
    if (cells.isEmpty())
        return {};
    // The cells may be scattered, so one run from the topmost to the lowest row covers them all
    // and makes a single undo step. Rows in between go along unchanged.
    int first = int(m_rows.size()), last = -1;
    for (const QModelIndex &i : cells) {
        first = std::min(first, i.row());
        last = std::max(last, i.row());
    }
    QList<EditorRow> after = m_rows.mid(first, last - first + 1);
    for (const QModelIndex &i : cells)
        setCellValue(after[i.row() - first], i.column(), i.column() == NameColumn ? QVariant(QString()) : QVariant(0));
    push(first, last - first + 1, after, QStringLiteral("消去"));
    return {};
}

QString FareTableModel::insertEmptyRows(int row, int count)
{
    if (m_rows.size() + count > route::FareTableRows)
        return refuse({}, RowLimitText.arg(route::FareTableRows));
    push(row, 0, QList<EditorRow>(count), QStringLiteral("行の挿入"));
    return {};
}

QString FareTableModel::duplicateRows(int row, int count)
{
    if (m_rows.size() + count > route::FareTableRows)
        return refuse({}, RowLimitText.arg(route::FareTableRows));
    // The copies go directly below the originals: duplicating rows 3 and 4 inserts at 5.
    push(row + count, 0, m_rows.mid(row, count), QStringLiteral("行の複製"));
    return {};
}

QString FareTableModel::deleteRows(int row, int count)
{
    // There is no lower limit here, so even the last row can go; saveRefusal() turns down fewer
    // than two stops when saving.
    push(row, count, {}, QStringLiteral("行の削除"));
    return {};
}

QString FareTableModel::moveRows(int row, int count, int delta)
{
    // The run covers the block and the neighbour it changes places with. A block at the edge of
    // the table gives a run outside it, and the move is quietly ignored.
    const int first = std::min(row, row + delta);
    const int end = std::max(row + count, row + count + delta);
    if (first < 0 || end > m_rows.size() || count <= 0)
        return {};
    QList<EditorRow> after = m_rows.mid(first, end - first);
    // The rotation is by one row whatever the size of delta, so delta has to be -1 or 1. Moving
    // rows 3 and 4 up takes the run 2, 3, 4 and turns it into 3, 4, 2; moving them down turns 3,
    // 4, 5 into 5, 3, 4.
    if (delta < 0)
        std::rotate(after.begin(), after.begin() + 1, after.end());
    else
        std::rotate(after.begin(), after.end() - 1, after.end());
    push(first, end - first, after, QStringLiteral("行の移動"));
    return {};
}

QString FareTableModel::fillFareStages(int firstColumn, int lastColumn, const FareStages &stages)
{
    QList<EditorRow> after = m_rows;
    QStringList skipped;
    int filled = 0;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        QString refusal;
        // The qualifier is needed because this method hides the free function of the same name.
        // The columns are filled one after another in the copy, so an out-of-range fare in a later
        // column also drops those already filled.
        switch (editor::fillFareStages(after, c, stages, &refusal)) {
        case StageFill::Filled:
            ++filled;
            break;
        case StageFill::NoBoardingStop:
            skipped << QString::number(c);
            break;
        case StageFill::OutOfRange:
            return refuse({}, QStringLiteral("データ列%1: ").arg(c) + refusal);
        }
    }
    if (filled == 0)
        return refuse({}, QStringLiteral("整理券番号%1～%2の停留所がありません。").arg(firstColumn).arg(lastColumn));
    // The whole table is handed over; push() cuts it down to the rows that differ.
    push(0, int(m_rows.size()), after, QStringLiteral("運賃段階で埋める"));
    // The signal is emitted directly and not through refuse(), since the edit has been made: no
    // cell is marked and the method returns no refusal.
    if (!skipped.isEmpty())
        emit refused(
            QStringLiteral("整理券番号の停留所がないので、データ列%1はそのままです。").arg(skipped.join(u',')));
    return {};
}

QString FareTableModel::doubleFares(const QModelIndexList &cells)
{
    int first = int(m_rows.size()), last = -1;
    for (const QModelIndex &i : cells) {
        if (i.column() < FirstDataColumn)
            continue;
        first = std::min(first, i.row());
        last = std::max(last, i.row());
    }
    // last is still -1 when the selection holds no data column, only cells to the left of them.
    if (last < 0)
        return refuse({}, QStringLiteral("2倍にする運賃のセルを選んでください。"));
    QList<EditorRow> after = m_rows.mid(first, last - first + 1);
    for (const QModelIndex &i : cells) {
        if (i.column() < FirstDataColumn)
            continue;
        EditorRow &row = after[i.row() - first];
        // The value is read from the copy being changed, so a cell listed twice would be doubled
        // twice. 170 becomes 340; 20000 would need 40000, which refuses the whole edit.
        const qint16 value = row.record.col(dataColumnOf(i.column()));
        const std::optional<qint16> doubled = doubledFare(value);
        if (!doubled)
            return refuse({i},
                          cellName(i.row(), i.column())
                              + QStringLiteral(": 2倍の%1は-32768～32767の範囲にありません。").arg(2 * int(value)));
        setCellValue(row, i.column(), int(*doubled));
    }
    push(first, last - first + 1, after, QStringLiteral("運賃を2倍"));
    return {};
}

QString FareTableModel::renumberTickets()
{
    QList<EditorRow> after = m_rows;
    for (qsizetype r = 0; r < after.size(); ++r)
        after[r].record.SeiriNum = qint16(r + 1);
    push(0, int(m_rows.size()), after, QStringLiteral("整理券番号の振り直し"));
    return {};
}

QString FareTableModel::replaceAll(const QList<route::FareRecord> &records)
{
    // Rows made from records carry no kept name bytes. Unlike reset(), this is an ordinary edit
    // that can be undone, and it sets no limit on the number of rows.
    QList<EditorRow> after;
    for (const route::FareRecord &rec : records)
        after << EditorRow{rec, {}};
    push(0, int(m_rows.size()), after, QStringLiteral("CSVの読み込み"));
    return {};
}

bool FareTableModel::isMarked(const QModelIndex &index) const
{
    return std::any_of(m_marked.begin(), m_marked.end(), [&](const QPersistentModelIndex &m) { return m == index; });
}

void FareTableModel::clearMarks()
{
    // The list is emptied before the signals go out, because views answer them by calling data(),
    // which must no longer find the marks. An index whose row has been removed is invalid and
    // needs no repaint.
    const QList<QPersistentModelIndex> marked = std::exchange(m_marked, {});
    m_markReason.clear();
    for (const QPersistentModelIndex &m : marked)
        if (m.isValid())
            emit dataChanged(m, m, {Qt::BackgroundRole, Qt::ToolTipRole});
}

void FareTableModel::replaceRows(int first, int removeCount, const QList<EditorRow> &insert)
{
    // With equal counts the rows are overwritten in place, so persistent indexes and selections
    // stay valid. Only a change in the number of rows takes the remove and insert path.
    if (removeCount == insert.size()) {
        std::copy(insert.begin(), insert.end(), m_rows.begin() + first);
        if (removeCount > 0)
            emit dataChanged(index(first, 0), index(first + removeCount - 1, ColumnCount - 1));
        return;
    }
    // Removal comes first, so the new rows go in at the same position. Both steps skip empty runs,
    // for which the begin calls would get a last row before the first.
    if (removeCount > 0) {
        beginRemoveRows({}, first, first + removeCount - 1);
        m_rows.remove(first, removeCount);
        endRemoveRows();
    }
    if (!insert.isEmpty()) {
        beginInsertRows({}, first, first + int(insert.size()) - 1);
        for (qsizetype i = 0; i < insert.size(); ++i)
            m_rows.insert(first + i, insert[i]);
        endInsertRows();
    }
}

void FareTableModel::push(int first, int removeCount, const QList<EditorRow> &insert, const QString &text)
{
    clearMarks();
    // Only the rows that change are kept in the history: a helper run over
    // the whole route that touches a few stops costs those few.
    qsizetype head = 0, tail = 0;
    const qsizetype common = std::min<qsizetype>(removeCount, insert.size());
    while (head < common && insert[head] == m_rows[first + head])
        ++head;
    // The bound common - head keeps a row from being counted at both ends. Growing two equal rows
    // to three gives head 2 and tail 0, so exactly one row is inserted.
    while (tail < common - head && insert[insert.size() - 1 - tail] == m_rows[first + removeCount - 1 - tail])
        ++tail;
    // An edit that changes nothing leaves no history entry and does not make the file count as
    // modified. With unequal counts head can reach common while rows are still to be added or
    // removed.
    if (removeCount == insert.size() && head == common)
        return;
    const QList<EditorRow> changed = insert.mid(head, insert.size() - head - tail);
    // The stack takes ownership of the command and calls its redo() at once; that call is what
    // changes the table.
    m_undo.push(
        new ReplaceRows(*this, first + int(head), m_rows.mid(first + head, removeCount - head - tail), changed, text));
}

QString FareTableModel::refuse(const QList<QModelIndex> &cells, const QString &reason)
{
    clearMarks();
    // Reason and marks are set before the signals, since data() reads both when a view repaints.
    // The persistent indexes follow their cells if rows move.
    m_markReason = reason;
    for (const QModelIndex &i : cells) {
        if (!i.isValid())
            continue;
        m_marked << QPersistentModelIndex(i);
        emit dataChanged(i, i, {Qt::BackgroundRole, Qt::ToolTipRole});
    }
    emit refused(reason);
    return reason;
}

QString FareTableModel::cellName(int row, int column) const
{
    // Columns outside the data columns give 0 and go by their header. Row 0 with data column 3
    // reads 1行目の運賃3; numbers past FareCellCount are called データ列 instead.
    const int n = dataColumnOf(column);
    const QString name = n == 0     ? columnHeader(column)
        : n <= route::FareCellCount ? QStringLiteral("運賃%1").arg(n)
                                    : QStringLiteral("データ列%1").arg(n);
    return QStringLiteral("%1行目の%2").arg(row + 1).arg(name);
}

} // namespace editor
