/*
 * Drives cell editing in the fare table so that a refused value can keep its editor open. The
 * model's refused signal raises m_refused during a commit, and the step that closes the editor
 * reads and clears that flag to choose between staying, moving down and plain closing. The
 * delegate remembers the editor it made last, which lets commitOpenEditor() finish a pending edit
 * without a key press.
 */
#include "fareview.h"

#include "faretablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace editor {

QWidget *FareView::Delegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // A line editor for every cell: a spin box would swallow what it refuses
    // instead of letting the cell say why.
    auto *line = new QLineEdit(parent);
    line->setFrame(false);
    line->setAlignment(index.column() == NameColumn ? Qt::AlignLeft : Qt::AlignRight);
    Q_UNUSED(option);
    open = line;
    return line;
}

void FareView::Delegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Loading the cell's value clears the line's modified flag, so the first fill passes here and
    // only later refreshes, after typing, are held off.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->isModified())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

FareView::FareView(QWidget *parent) : QTableView(parent), m_delegate(new Delegate(this))
{
    setItemDelegate(m_delegate);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    horizontalHeader()->setDefaultSectionSize(52);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}

void FareView::setFareModel(FareTableModel *model)
{
    m_model = model;
    setModel(model);
    // The signal arrives while the model is still handling the value, so the flag is set before
    // the commit returns.
    connect(model, &FareTableModel::refused, this, [this] { m_refused = true; });
    setColumnWidth(NameColumn, 220);
    setColumnWidth(TicketColumn, 80);
}

bool FareView::commitOpenEditor()
{
    QWidget *editor = m_delegate->open;
    if (!editor || state() != EditingState)
        return true;
    // The base class versions are called here and below, so this function alone handles the flag
    // and the current cell does not move.
    m_refused = false;
    QTableView::commitData(editor);
    if (std::exchange(m_refused, false))
        return false;
    // The closed editor is deleted later, not at once, so the QPointer would still point at it for
    // a while.
    m_delegate->open = nullptr;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

FareView::RowSpan FareView::selectedRows() const
{
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        const QModelIndex current = currentIndex();
        return current.isValid() ? RowSpan{current.row(), 1} : RowSpan{};
    }
    int first = cells.first().row(), last = first;
    // The span covers gaps too: cells in rows 3 and 6 alone give {3, 4}.
    for (const QModelIndex &i : cells) {
        first = std::min(first, i.row());
        last = std::max(last, i.row());
    }
    return {first, last - first + 1};
}

bool FareView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && state() == EditingState)
        m_editIndex = index;
    return opened;
}

void FareView::commitData(QWidget *editor)
{
    // Any refused signal sets the flag, even one from clearing cells, so an old one must not count
    // against this commit.
    m_refused = false;
    QTableView::commitData(editor);
}

void FareView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool refused = std::exchange(m_refused, false);
    const bool byKey = hint == QAbstractItemDelegate::SubmitModelCache || hint == QAbstractItemDelegate::EditNextItem
        || hint == QAbstractItemDelegate::EditPreviousItem;
    // If the current cell has already changed, a refused editor is closed, since keeping it would
    // hold focus on a cell the user has left.
    const bool here = m_editIndex == currentIndex();
    if (refused && byKey && here) {
        // The editor covers the cell: it wears the cell's refusal colour and reason.
        editor->setStyleSheet(QStringLiteral("background: #ffc0c0"));
        if (m_model)
            editor->setToolTip(m_model->markReason());
        editor->setFocus();
        return;
    }
    if (hint == QAbstractItemDelegate::RevertModelCache && m_model)
        m_model->clearMarks();
    // Only an accepted Return moves down; the hints of Tab and Shift+Tab go on to the base class,
    // which picks the neighbouring cell.
    const bool down = hint == QAbstractItemDelegate::SubmitModelCache && here && !refused;
    if (editor == m_delegate->open)
        m_delegate->open = nullptr;
    QTableView::closeEditor(editor, down ? QAbstractItemDelegate::NoHint : hint);
    if (down)
        moveDown();
}

void FareView::keyPressEvent(QKeyEvent *event)
{
    if (state() != EditingState && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            moveDown();
            return;
        case Qt::Key_Delete:
            if (m_model && selectionModel())
                m_model->clearCells(selectionModel()->selectedIndexes());
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void FareView::moveDown()
{
    const QModelIndex current = currentIndex();
    // On the last row the current cell stays where it is.
    if (!current.isValid() || current.row() + 1 >= model()->rowCount())
        return;
    setCurrentIndex(model()->index(current.row() + 1, current.column()));
}

} // namespace editor
