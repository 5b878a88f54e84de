// The editor's table of stops: every kind of edit undone and redone back to
// the same bytes, refusals that leave the table as it was with the cell
// marked, blocks pasted from tab-separated text, and the 301-stop limit.

#include "editor/farefile.h"
#include "editor/faretablemodel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace editor;

namespace {

QByteArray exampleBytes()
{
    QFile f(QStringLiteral(FAREBOARD_EXAMPLES "/1.hy3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Table
{
    QUndoStack undo;
    FareTableModel model{undo};
    FareDocument doc = readFareDocument(exampleBytes());
    Table() { model.reset(doc.rows); }
    QByteArray bytes() const { return writeFareDocument(model.rows(), doc.tail); }
    QModelIndex at(int row, int column) const { return model.index(row, column); }
    QString text(int row, int column) const { return model.data(at(row, column)).toString(); }
};

using Edit = std::function<QString(Table &)>;

QList<EditorRow> emptyRows(int n)
{
    return QList<EditorRow>(n);
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TstFareTableModel : public QObject
{
    Q_OBJECT

private slots:
    void undoRedoEveryEdit_data();
    void undoRedoEveryEdit();
    void refusedCellLeavesTableAsItWas_data();
    void refusedCellLeavesTableAsItWas();
    void pasteBlock();
    void pasteRefusedAsAWhole();
    void rowLimit();
    void editsThatChangeNothingAreNoEdits();
};

void TstFareTableModel::undoRedoEveryEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("rows"); // after the edit
    QTest::addColumn<Edit>("prepare"); // before it, when the example needs a change first
    const Edit none;
    QTest::newRow("typed fare") << Edit([](Table &t) {
        return t.model.setData(t.at(1, FirstDataColumn), QStringLiteral("185")) ? QString() : QStringLiteral("refused");
    }) << 23 << none;
    QTest::newRow("typed name") << Edit([](Table &t) {
        return t.model.setData(t.at(2, NameColumn), QStringLiteral("本町三丁目")) ? QString()
                                                                                  : QStringLiteral("refused");
    }) << 23 << none;
    QTest::newRow("pasted block") << Edit([](Table &t) {
        return t.model.pasteBlock(3, 1, fromTsv(QStringLiteral("9\t1\t2\n8\t3\t4\n")));
    }) << 23 << none;
    QTest::newRow("pasted past the last stop")
        << Edit([](Table &t) { return t.model.pasteBlock(22, 0, fromTsv(QStringLiteral("終点\t23\nその先\t24\n"))); })
        << 24 << none;
    QTest::newRow("cleared cells") << Edit([](Table &t) {
        return t.model.clearCells({t.at(4, NameColumn), t.at(4, FirstDataColumn), t.at(6, TicketColumn)});
    }) << 23 << none;
    QTest::newRow("inserted rows") << Edit([](Table &t) { return t.model.insertEmptyRows(0, 2); }) << 25 << none;
    QTest::newRow("duplicated rows") << Edit([](Table &t) { return t.model.duplicateRows(5, 3); }) << 26 << none;
    QTest::newRow("deleted rows") << Edit([](Table &t) { return t.model.deleteRows(20, 3); }) << 20 << none;
    QTest::newRow("moved up") << Edit([](Table &t) { return t.model.moveRows(3, 2, -1); }) << 23 << none;
    QTest::newRow("moved down") << Edit([](Table &t) { return t.model.moveRows(0, 1, 1); }) << 23 << none;
    QTest::newRow("fare stages") << Edit([](Table &t) {
        return t.model.fillFareStages(1, 3, {{200, 250}, 30});
    }) << 23 << none;
    QTest::newRow("doubled fares") << Edit([](Table &t) {
        return t.model.doubleFares({t.at(5, NameColumn), t.at(5, FirstDataColumn), t.at(6, FirstDataColumn + 1)});
    }) << 23 << none;
    QTest::newRow("renumbered tickets") << Edit([](Table &t) { return t.model.renumberTickets(); }) << 23
                                        << Edit([](Table &t) {
                                               t.model.setData(t.at(0, TicketColumn), QStringLiteral("7"));
                                               t.undo.setClean();
                                               return QString();
                                           });
    QTest::newRow("imported records") << Edit([](Table &t) {
        route::FareRecord a, b;
        a.Chimei = QStringLiteral("東");
        b.Chimei = QStringLiteral("西");
        b.Cols[0] = 210;
        return t.model.replaceAll({a, b});
    }) << 2 << none;
}

void TstFareTableModel::undoRedoEveryEdit()
{
    QFETCH(Edit, edit);
    QFETCH(int, rows);
    QFETCH(Edit, prepare);
    Table t;
    if (prepare)
        prepare(t);
    const QByteArray before = t.bytes();
    const int countBefore = t.undo.count();
    QCOMPARE(edit(t), QString());
    QCOMPARE(t.model.rowCount(), rows);
    QCOMPARE(t.undo.count(), countBefore + 1);
    QVERIFY(!t.undo.isClean());
    const QByteArray after = t.bytes();
    QVERIFY(after != before);
    while (!t.undo.isClean())
        t.undo.undo();
    QCOMPARE(t.bytes(), before);
    QCOMPARE(t.model.rowCount(), int(readFareDocument(before).rows.size()));
    while (t.undo.canRedo())
        t.undo.redo();
    QCOMPARE(t.bytes(), after);
    QCOMPARE(t.model.rowCount(), rows);
}

void TstFareTableModel::refusedCellLeavesTableAsItWas_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters in a fare") << FirstDataColumn << QStringLiteral("abc");
    QTest::newRow("fare beyond 16 bits") << FirstDataColumn + 5 << QStringLiteral("40000");
    QTest::newRow("ticket below 16 bits") << int(TicketColumn) << QStringLiteral("-40000");
    QTest::newRow("name outside the code page") << int(NameColumn) << QStringLiteral("😀前");
}

void TstFareTableModel::refusedCellLeavesTableAsItWas()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    Table t;
    const QByteArray before = t.bytes();
    QSignalSpy refused(&t.model, &FareTableModel::refused);
    QVERIFY(!t.model.setData(t.at(3, column), text));
    QCOMPARE(t.bytes(), before);
    QCOMPARE(t.undo.count(), 0);
    QCOMPARE(refused.size(), 1);
    const QString reason = refused.first().first().toString();
    QVERIFY2(reason.startsWith(QStringLiteral("4行目の")), qPrintable(reason));
    QVERIFY(t.model.isMarked(t.at(3, column)));
    QCOMPARE(t.model.data(t.at(3, column), Qt::ToolTipRole).toString(), reason);
    QVERIFY(t.model.data(t.at(3, column), Qt::BackgroundRole).isValid());
    QVERIFY(!t.model.isMarked(t.at(3, column + 1)));

    // A good value in the cell takes the mark away.
    QVERIFY(t.model.setData(t.at(3, column), column == NameColumn ? QStringLiteral("市役所") : QStringLiteral("5")));
    QVERIFY(!t.model.isMarked(t.at(3, column)));
    QVERIFY(t.model.markReason().isEmpty());
}

void TstFareTableModel::pasteBlock()
{
    Table t;
    // A block as a spreadsheet copies it: names, ticket numbers and fares.
    QCOMPARE(t.model.pasteBlock(1, 0, fromTsv(QStringLiteral("北口\t12\t１９０\r\n南口\t13\t-1\r\n"))), QString());
    QCOMPARE(t.text(1, 0), QStringLiteral("北口"));
    QCOMPARE(t.text(1, 1), QStringLiteral("12"));
    QCOMPARE(t.text(1, 2), QStringLiteral("190"));
    QCOMPARE(t.text(2, 0), QStringLiteral("南口"));
    QCOMPARE(t.text(2, 2), QStringLiteral("-1"));
    // The cells beside the block are as they were.
    QCOMPARE(t.text(1, 3), QStringLiteral("0"));
    QCOMPARE(t.text(3, 0), QStringLiteral("市役所前"));
    QCOMPARE(t.undo.count(), 1);
    QVERIFY(t.model.rows()[1].record.Chimei == QStringLiteral("北口"));
    QVERIFY(!t.model.rows()[1].nameBytes);
    QVERIFY(t.model.rows()[3].nameBytes);
}

void TstFareTableModel::pasteRefusedAsAWhole()
{
    Table t;
    const QByteArray before = t.bytes();
    QSignalSpy refused(&t.model, &FareTableModel::refused);
    QVERIFY(!t.model.pasteBlock(0, 1, fromTsv(QStringLiteral("1\t2\n3\tx\n"))).isEmpty());
    QCOMPARE(t.bytes(), before);
    QVERIFY(t.model.isMarked(t.at(1, 2)));
    QVERIFY(refused.first().first().toString().startsWith(QStringLiteral("2行目の運賃1")));
    // Past the last of the 152 columns.
    QVERIFY(!t.model.pasteBlock(0, ColumnCount - 1, fromTsv(QStringLiteral("1\t2\n"))).isEmpty());
    QCOMPARE(t.bytes(), before);
    QCOMPARE(t.undo.count(), 0);
}

void TstFareTableModel::rowLimit()
{
    QUndoStack undo;
    FareTableModel model(undo);
    model.reset(emptyRows(route::FareTableRows - 1));
    QCOMPARE(model.insertEmptyRows(0, 1), QString());
    QCOMPARE(model.rowCount(), route::FareTableRows);

    QSignalSpy refused(&model, &FareTableModel::refused);
    QVERIFY(model.insertEmptyRows(10, 1).contains(QStringLiteral("301")));
    QVERIFY(!model.duplicateRows(0, 1).isEmpty());
    QVERIFY(!model.pasteBlock(route::FareTableRows, 0, {{QStringLiteral("302番目")}}).isEmpty());
    QCOMPARE(model.rowCount(), route::FareTableRows);
    QCOMPARE(refused.size(), 3);
    QCOMPARE(undo.count(), 1);
    // Inside the table a paste is an ordinary edit.
    QCOMPARE(model.pasteBlock(route::FareTableRows - 1, 0, {{QStringLiteral("301番目")}}), QString());

    // A file of more stops than the board holds opens; it can only shrink.
    model.reset(emptyRows(route::FareTableRows + 2));
    QVERIFY(!model.insertEmptyRows(0, 1).isEmpty());
    QCOMPARE(model.deleteRows(0, 2), QString());
    QCOMPARE(model.rowCount(), route::FareTableRows);
}

void TstFareTableModel::editsThatChangeNothingAreNoEdits()
{
    Table t;
    QVERIFY(t.model.setData(t.at(1, FirstDataColumn), QStringLiteral("170")));
    QVERIFY(t.model.setData(t.at(1, NameColumn), QStringLiteral("中央通り")));
    QCOMPARE(t.model.moveRows(0, 1, -1), QString());
    QCOMPARE(t.undo.count(), 0);
    QVERIFY(t.model.rows()[1].nameBytes);
}

QTEST_MAIN(TstFareTableModel)
#include "tst_faretablemodel.moc"
