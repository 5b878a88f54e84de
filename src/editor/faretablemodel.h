#pragma once

#include "cells.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPersistentModelIndex>

class QUndoStack;

namespace editor {

// The stops of one route as a table: one row per stop in running order,
// the columns of cells.h. Every change goes through the undo stack; a value
// a cell cannot hold is refused, the cell marked and the reason signalled.
class FareTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FareTableModel(QUndoStack &undo, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Typed text: checked, then stored as one undoable edit.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const QList<EditorRow> &rows() const { return m_rows; }
    // A new table (a file opened): the undo history is cleared.
    void reset(const QList<EditorRow> &rows);

    // Each returns the refusal, or nothing when done. The block is pasted
    // with its top-left at (row, column); rows are added below the last
    // one as it needs them.
    QString pasteBlock(int row, int column, const QList<QStringList> &block);
    // The cells of `cells` emptied: an empty name, 0 elsewhere.
    QString clearCells(const QModelIndexList &cells);
    QString insertEmptyRows(int row, int count);
    QString duplicateRows(int row, int count);
    QString deleteRows(int row, int count);
    // Rows row … row + count − 1 moved one place up (−1) or down (+1).
    QString moveRows(int row, int count, int delta);
    // Data columns first … last filled from the fare stages.
    QString fillFareStages(int firstColumn, int lastColumn, const FareStages &stages);
    // The fares of the cells of `cells` doubled (the name and ticket number untouched).
    QString doubleFares(const QModelIndexList &cells);
    // Ticket numbers 1 … n down the route.
    QString renumberTickets();
    // The whole table replaced by imported records, as one edit.
    QString replaceAll(const QList<route::FareRecord> &records);

    // The marked cells and why.
    QString markReason() const { return m_markReason; }
    bool isMarked(const QModelIndex &index) const;
    void clearMarks();

signals:
    void refused(const QString &reason);

private:
    friend class ReplaceRows;
    // What an undo command does and undoes: rows first … first + removeCount − 1
    // replaced by `insert`.
    void replaceRows(int first, int removeCount, const QList<EditorRow> &insert);
    void push(int first, int removeCount, const QList<EditorRow> &insert, const QString &text);
    QString refuse(const QList<QModelIndex> &cells, const QString &reason);
    QString cellName(int row, int column) const;

    QUndoStack &m_undo;
    QList<EditorRow> m_rows;
    QList<QPersistentModelIndex> m_marked;
    QString m_markReason;
};

} // namespace editor
