#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace editor {

class FareTableModel;

// The table as a spreadsheet is worked: typing replaces a cell, F2 edits
// it, Return commits and moves down, Delete empties the selection. Text a
// cell refuses stays in its editor when committed by Return or Tab, so that
// it can be put right.
class FareView : public QTableView
{
    Q_OBJECT

public:
    explicit FareView(QWidget *parent = nullptr);
    void setFareModel(FareTableModel *model);

    // Commits the text of an open cell editor; false when the cell refused it.
    bool commitOpenEditor();

    // The selected cells' bounding rows, or the current row's; {-1, 0} for none.
    struct RowSpan
    {
        int first = -1;
        int count = 0;
    };
    RowSpan selectedRows() const;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Delegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
        // Text the user has typed is never overwritten by the cell's value,
        // which a refusal mark would otherwise put back.
        void setEditorData(QWidget *editor, const QModelIndex &index) const override;
        mutable QPointer<QWidget> open;
    };

    void moveDown();

    FareTableModel *m_model = nullptr;
    Delegate *m_delegate;
    QPersistentModelIndex m_editIndex;
    bool m_refused = false;
};

} // namespace editor
