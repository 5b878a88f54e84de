// The editor window driven from the keyboard as an operator works a
// spreadsheet: typing, F2, Return and Tab, refusals told in the status bar,
// Ctrl+S, block copy and paste, the question before unsaved changes are
// dropped, and the CSV of the converter in and out.

#include "editor/fareeditor.h"
#include "editor/farefile.h"
#include "editor/farestagedialog.h"
#include "editor/fareview.h"
#include "route/farecsv.h"
#include "support/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace editor;
using Answer = FareEditor::SaveAnswer;

namespace {

// Works a shown FareEditor with key events sent to the widget in focus, and compares the table,
// the status text and the bytes on disk with what an operator should get. Before each test init()
// lays down a fresh copy of route 1, keeps its bytes and opens it in a new window; cleanup()
// deletes that window. Message boxes are recorded, and the save question and the file chooser are
// replaced by callbacks, so no dialog waits for a user. readAll() gives empty bytes for a file
// that cannot be opened, so a missing file shows up as a mismatch.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets the answer travel in a QVariant, which the data table of closeQuestion() needs for its
// column. It has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(FareEditor::SaveAnswer)

class TstFareEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typeFareAndNameThenSave();
    void f2EditsAndTabMoves();
    void refusedTextStaysInItsCell();
    void undoRedoKeys();
    void copyAndPasteBlocks();
    void missingFileIsANewRoute();
    void unreadableFileIsToldAndNotOpened();
    void closeQuestion_data();
    void closeQuestion();
    void csvRoundTrip();
    void fewerThanTwoStopsAreNotSaved();
    void fareStageDialog();

private:
    // Keys to whatever has the focus, as the keyboard gives them.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    void type(const QString &text);
    QString status() const { return m_editor->findChild<QLabel *>(QStringLiteral("statusText"))->text(); }
    // Reads the display text, so numbers are compared as strings: an untouched fare is "0", not an
    // empty cell.
    QString cell(int row, int column) const
    {
        return m_editor->model().data(m_editor->model().index(row, column)).toString();
    }

    // Lives as long as the test object, so files written by one test are still there in the next;
    // init() replaces only 1.hy3.
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_original;
    host::RecordingMessageBoxService m_boxes;
    // Has no parent; made in init() and deleted in cleanup().
    FareEditor *m_editor = nullptr;
    // The texts of the save questions in the order they were asked, emptied before each test.
    QList<QString> m_asked;
};

void TstFareEditor::init()
{
    m_path = m_dir.filePath(QStringLiteral("1.hy3"));
    // The previous test may have saved to this file, and QFile::copy refuses a target that exists.
    QFile::remove(m_path);
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_EXAMPLES "/1.hy3"), m_path));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_original = readAll(m_path);
    m_boxes.clear();
    m_asked.clear();
    m_editor = new FareEditor(m_boxes);
    // Cancel is the default so that a question no test expected keeps the window and its changes,
    // and leaves its text in m_asked.
    m_editor->askSaveChanges = [this](QWidget *, const QString &text) {
        m_asked << text;
        return Answer::Cancel;
    };
    // An empty name is a cancelled chooser.
    m_editor->chooseFile = [](QWidget *, const QString &, const QString &, const QString &, bool) { return QString(); };
    QVERIFY(m_editor->openFile(m_path));
    m_editor->show();
    QApplication::setActiveWindow(m_editor);
    // Without an active window there is no focus widget, and key() and type() would have nowhere
    // to send their keys.
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
}

void TstFareEditor::cleanup()
{
    // Replaces the callback a test may have left behind: the one in closeQuestion() refers to
    // locals that are gone by now.
    m_editor->askSaveChanges = [](QWidget *, const QString &) { return Answer::Discard; };
    delete m_editor;
    m_editor = nullptr;
}

// The target is looked up at each press because a key may open or close a cell editor and so move
// the focus. A failed check returns from this helper only.
void TstFareEditor::key(Qt::Key k, Qt::KeyboardModifiers m)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, k, m);
}

void TstFareEditor::type(const QString &text)
{
    for (QChar c : text) {
        // Asked anew for every character: the first one typed on the table opens a cell editor,
        // which takes the focus, and the rest must go there.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        if (c.unicode() < 0x80) {
            QTest::keyClicks(target, QString(c));
        } else {
            // What a keyboard layout of the character would give.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            // The press may have moved the focus into a new cell editor, so the release goes to
            // whatever has it now.
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    }
}

void TstFareEditor::typeFareAndNameThenSave()
{
    FareView &view = m_editor->view();
    // The first stop's name is current when the file opens.
    QCOMPARE(view.currentIndex(), m_editor->model().index(0, NameColumn));
    // From row 0, name, down once and right twice gives row 1, fare 1: the name is column 0, the
    // ticket number 1 and the first fare 2.
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    // Typing replaces the cell; Return commits it and moves down.
    type(QStringLiteral("185"));
    key(Qt::Key_Return);
    QTRY_COMPARE(cell(1, FirstDataColumn), QStringLiteral("185"));
    QTRY_COMPARE(view.currentIndex(), m_editor->model().index(2, FirstDataColumn));
    QVERIFY(m_editor->isModified());
    QVERIFY(m_editor->windowTitle().contains(QStringLiteral("運賃データの編集")));

    // Return left the cursor in fare 1 of row 2; two steps left reach the name of that stop.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    type(QStringLiteral("本町"));
    key(Qt::Key_Return);
    QTRY_COMPARE(cell(2, NameColumn), QStringLiteral("本町"));

    key(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!m_editor->isModified());
    QVERIFY(m_boxes.boxes().isEmpty());
    // The expected file is the original with the same two values set, written with its own tail.
    // Comparing all the bytes catches a change anywhere else in the route.
    FareDocument expected = readFareDocument(m_original);
    setCellValue(expected.rows[1], FirstDataColumn, 185);
    setCellValue(expected.rows[2], NameColumn, QStringLiteral("本町"));
    QCOMPARE(readAll(m_path), writeFareDocument(expected.rows, expected.tail));
    QVERIFY(status().contains(QStringLiteral("保存しました")));
}

void TstFareEditor::f2EditsAndTabMoves()
{
    FareView &view = m_editor->view();
    key(Qt::Key_F2);
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Puts the cursor at the end with nothing selected, so that the text typed next is added to 駅前
    // instead of replacing it.
    line->end(false);
    type(QStringLiteral("北口"));
    // Tab commits the name and moves right, to the ticket number.
    key(Qt::Key_Tab);
    QTRY_COMPARE(cell(0, NameColumn), QStringLiteral("駅前北口"));
    QTRY_COMPARE(view.currentIndex(), m_editor->model().index(0, TicketColumn));
    // Escape leaves a cell as it was.
    type(QStringLiteral("9"));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(cell(0, TicketColumn), QStringLiteral("1"));
    // Delete empties the selected cells.
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    key(Qt::Key_Delete);
    QCOMPARE(cell(1, FirstDataColumn), QStringLiteral("0"));
}

void TstFareEditor::refusedTextStaysInItsCell()
{
    FareView &view = m_editor->view();
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    // The full-width ７ is accepted as a digit; it is the 円 that makes the text no number. Taking
    // it away further down leaves 1７0, which is read as 170.
    type(QStringLiteral("1７0円"));
    key(Qt::Key_Return);
    QTRY_VERIFY(status().contains(QStringLiteral("数値ではありません")));
    // Messages count rows and fares from 1: model row 1 and the first fare column are told as row
    // 2, fare 1.
    QVERIFY(status().startsWith(QStringLiteral("2行目の運賃1")));
    const QModelIndex at = m_editor->model().index(1, FirstDataColumn);
    QVERIFY(m_editor->model().isMarked(at));
    // The text is still in its editor, to be put right, and the table unchanged.
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("1７0円"));
    // It wears the refusal colour over the cell.
    const QImage shot = line->grab().toImage();
    // Sampled two pixels from the left edge at half height, to hit the background and not the
    // text.
    QCOMPARE(QColor(shot.pixel(2, shot.height() / 2)), QColor(0xff, 0xc0, 0xc0));
    QCOMPARE(cell(1, FirstDataColumn), QStringLiteral("170"));
    QCOMPARE(view.currentIndex(), at);
    // Refused text never reached the table, so it does not count as a change.
    QVERIFY(!m_editor->isModified());

    // Saving is refused while the cell holds what it refused.
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(m_path), m_original);

    key(Qt::Key_Backspace);
    QCOMPARE(line->text(), QStringLiteral("1７0"));
    key(Qt::Key_Return);
    QTRY_VERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // The value is the same 170 as before the typing, yet the commit must still clear the mark and
    // move down as usual.
    QCOMPARE(cell(1, FirstDataColumn), QStringLiteral("170"));
    QVERIFY(!m_editor->model().isMarked(at));
    QTRY_COMPARE(view.currentIndex(), m_editor->model().index(2, FirstDataColumn));
}

void TstFareEditor::undoRedoKeys()
{
    key(Qt::Key_Right);
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    QTRY_COMPARE(cell(0, TicketColumn), QStringLiteral("5"));
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell(0, TicketColumn), QStringLiteral("1"));
    // Undoing back to the state that was opened makes the table unmodified again, not just equal
    // in this cell.
    QVERIFY(!m_editor->isModified());
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(cell(0, TicketColumn), QStringLiteral("5"));
    // Rows: duplicated, moved, deleted, each one step back.
    key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_editor->model().rowCount(), 24);
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(m_editor->model().rowCount(), 23);
    // The plus key as a keyboard gives it, with Shift; an empty stop above, then one below.
    key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(m_editor->model().rowCount(), 25);
    // Six steps to take back: the ticket number put in again by the redo, the duplicate, the move,
    // the deletion and the two insertions.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!m_editor->isModified());
    // Written with an empty tail, which can match only because this example has nothing after its
    // rows.
    QCOMPARE(writeFareDocument(m_editor->model().rows(), {}), m_original);
}

void TstFareEditor::copyAndPasteBlocks()
{
    FareView &view = m_editor->view();
    FareTableModel &m = m_editor->model();
    // Stops 2 and 3, name to fare 1.
    view.selectionModel()->select(QItemSelection(m.index(1, 0), m.index(2, 2)), QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_C, Qt::ControlModifier);
    // Tabs part the cells and a newline ends every row, the last one too.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("中央通り\t2\t170\n本町二丁目\t3\t170\n"));

    // Pasted at the last stop, it runs past it and adds one.
    view.setCurrentIndex(m.index(22, 0));
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m.rowCount(), 24);
    QCOMPARE(cell(22, NameColumn), QStringLiteral("中央通り"));
    QCOMPARE(cell(23, NameColumn), QStringLiteral("本町二丁目"));
    QCOMPARE(cell(23, FirstDataColumn + 1), QStringLiteral("0"));

    // A spreadsheet's block with a bad cell is refused as a whole.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t４x\r\n"));
    view.setCurrentIndex(m.index(0, FirstDataColumn));
    key(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(status().startsWith(QStringLiteral("2行目の運賃2")));
    QCOMPARE(cell(0, FirstDataColumn), QStringLiteral("0"));
    // The cell that refused is drawn in the refusal colour, its neighbour not.
    const QImage shot = view.viewport()->grab().toImage();
    // Takes the colour three pixels inside the left edge of a cell, from the one picture grabbed
    // above, so both cells are judged in the same state.
    const auto colourAt = [&](int row, int column) {
        const QRect r = view.visualRect(m.index(row, column));
        return QColor(shot.pixel(r.left() + 3, r.center().y()));
    };
    QCOMPARE(colourAt(1, FirstDataColumn + 1), QColor(0xff, 0xc0, 0xc0));
    QVERIFY(colourAt(1, FirstDataColumn) != QColor(0xff, 0xc0, 0xc0));

    // One value into a selected range fills it.
    QGuiApplication::clipboard()->setText(QStringLiteral("-1\n"));
    // Three rows by two columns, six cells in all. The newline after the value must not count as a
    // second line, and row 3 below the range stays 0.
    view.selectionModel()->select(QItemSelection(m.index(0, 10), m.index(2, 11)), QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_V, Qt::ControlModifier);
    for (int r = 0; r <= 2; ++r)
        for (int c = 10; c <= 11; ++c)
            QCOMPARE(cell(r, c), QStringLiteral("-1"));
    QCOMPARE(cell(3, 10), QStringLiteral("0"));
}

void TstFareEditor::missingFileIsANewRoute()
{
    // The test never makes the folder "new", so the route can end up as 77.hy3 in the temporary
    // folder only if the path is tidied before it is written.
    const QString path = m_dir.filePath(QStringLiteral("new/../77.hy3"));
    QVERIFY(m_editor->openFile(path));
    // Two empty stops are the fewest that can be saved, so a new route starts with just enough.
    QCOMPARE(m_editor->model().rowCount(), 2);
    QVERIFY(!m_editor->isModified());
    QVERIFY(status().contains(QStringLiteral("新しいファイル")));
    type(QStringLiteral("始発"));
    key(Qt::Key_Return);
    key(Qt::Key_S, Qt::ControlModifier);
    const FareDocument saved = readFareDocument(readAll(m_dir.filePath(QStringLiteral("77.hy3"))));
    QCOMPARE(saved.rows.size(), 2);
    QCOMPARE(saved.rows[0].record.Chimei, QStringLiteral("始発"));
}

void TstFareEditor::unreadableFileIsToldAndNotOpened()
{
    // A folder exists but is no file, so it must be refused and not taken for a new route.
    QVERIFY(!m_editor->openFile(m_dir.path()));
    QCOMPARE(m_boxes.boxes().size(), 1);
    QVERIFY(m_boxes.last().text.contains(QStringLiteral("ファイルではありません")));
    // What was open stays open.
    QCOMPARE(m_editor->filePath(), QFileInfo(m_path).absoluteFilePath());
    QCOMPARE(m_editor->model().rowCount(), 23);
}

void TstFareEditor::closeQuestion_data()
{
    // The columns "closes" and "written" are the outcome expected. In the row without changes the
    // answer is never asked for; Cancel there would keep the window open if it were.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing changed: no question") << false << Answer::Cancel << true << false;
    QTest::newRow("はい saves and closes") << true << Answer::Save << true << true;
    QTest::newRow("いいえ drops the change") << true << Answer::Discard << true << false;
    QTest::newRow("キャンセル keeps the window") << true << Answer::Cancel << false << false;
}

void TstFareEditor::closeQuestion()
{
    QFETCH(bool, changed);
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    // Both the answer and the list are reached by reference, so this callback must not outlive the
    // test; cleanup() puts another in its place.
    m_editor->askSaveChanges = [&](QWidget *, const QString &text) {
        m_asked << text;
        return answer;
    };
    if (changed) {
        // Typed and not yet committed: the close commits it first.
        type(QStringLiteral("駅前広場"));
    }
    QCOMPARE(m_editor->close(), closes);
    QCOMPARE(m_asked.size(), changed ? 1 : 0);
    if (changed)
        QCOMPARE(m_asked.first(), QStringLiteral("1.hy3 への変更を保存しますか？"));
    // Any difference from the bytes kept in init() counts as written, so the dropped and the
    // cancelled change must leave the file exactly as it was.
    QCOMPARE(readAll(m_path) != m_original, written);
    if (written)
        QCOMPARE(readFareDocument(readAll(m_path)).rows[0].record.Chimei, QStringLiteral("駅前広場"));
    QCOMPARE(m_editor->isVisible(), !closes);
}

void TstFareEditor::csvRoundTrip()
{
    const QString csv = m_dir.filePath(QStringLiteral("route1.csv"));
    QVERIFY(m_editor->exportCsv(csv));
    // The converter's own reading of what the editor wrote.
    const farecsv::ParseResult parsed = farecsv::parse(readAll(csv));
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.records.size(), 23);
    QCOMPARE(parsed.records[4].Chimei, QStringLiteral("県立中央病院前・総合運動公園入口"));

    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The quoted comma belongs to the name; taken as a separator it would push the ticket number
    // and the fare one column on.
    f.write("停留所名,整理券番号,1\n東,1,0\n\"西,口\",2,210\n");
    f.close();
    QVERIFY(m_editor->importCsv(csv));
    QCOMPARE(m_editor->model().rowCount(), 2);
    QCOMPARE(cell(1, NameColumn), QStringLiteral("西,口"));
    QCOMPARE(cell(1, FirstDataColumn), QStringLiteral("210"));
    QVERIFY(m_editor->isModified());
    // The import replaces all 23 stops by 2 and is a single step: one undo brings the whole table
    // back.
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_editor->model().rowCount(), 23);

    // A look-alike is replaced only when the user says so; an error is told.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The two bytes are the yen sign in UTF-8, which the import offers to turn into a backslash.
    // No leaves the 23 stops alone; Yes gives the name \町. The header has no fare columns, which
    // is allowed.
    f.write("停留所名,整理券番号\n\xc2\xa5町,1\n");
    f.close();
    m_boxes.scriptAnswers({host::MsgAnswer::No});
    QVERIFY(!m_editor->importCsv(csv));
    QCOMPARE(m_editor->model().rowCount(), 23);
    m_boxes.scriptAnswers({host::MsgAnswer::Yes});
    QVERIFY(m_editor->importCsv(csv));
    QCOMPARE(cell(0, NameColumn), QStringLiteral("\\町"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("name,ticket\n");
    f.close();
    m_boxes.clear();
    QVERIFY(!m_editor->importCsv(csv));
    QVERIFY(m_boxes.last().text.contains(QStringLiteral("line 1")));
}

void TstFareEditor::fewerThanTwoStopsAreNotSaved()
{
    // Of the 23 stops only the first is left, one short of what a route needs; the save is refused
    // before the file is touched.
    m_editor->model().deleteRows(1, 22);
    QVERIFY(!m_editor->save());
    QCOMPARE(readAll(m_path), m_original);
    QVERIFY(m_boxes.last().text.contains(QStringLiteral("2つ以上")));
}

void TstFareEditor::fareStageDialog()
{
    FareStageDialog dialog(3, 5);
    auto *fares = dialog.findChild<QLineEdit *>(QStringLiteral("stageFares"));
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("stageError"));
    QVERIFY(fares && error);
    dialog.show();
    fares->setText(QStringLiteral("170 x"));
    dialog.accept();
    // Refused in the dialog itself, which stays open saying why.
    QVERIFY(dialog.isVisible());
    QVERIFY(!error->isHidden());
    // Full-width digits are read like plain ones, and the ideographic comma separates like a
    // space: 170, 170, 190.
    fares->setText(QStringLiteral("１７０、170 190"));
    dialog.findChild<QSpinBox *>(QStringLiteral("stageStep"))->setValue(20);
    // The last column is still the 5 given at the start, so the range is now entered backwards, 9
    // to 5.
    dialog.findChild<QSpinBox *>(QStringLiteral("firstColumn"))->setValue(9);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::optional<FareStageDialog::Choice> c = dialog.choice();
    QVERIFY(c);
    // The columns in either order.
    QCOMPARE(c->firstColumn, 5);
    QCOMPARE(c->lastColumn, 9);
    QCOMPARE(c->stages.fares, QList<int>({170, 170, 190}));
    QCOMPARE(c->stages.step, 20);
    // Stages count from 1. The third is the last one listed, 190, and each one after it adds the
    // step: 210 for the fourth, 230 for the fifth.
    QCOMPARE(c->stages.fareFor(5), 230);
}

QTEST_MAIN(TstFareEditor)
#include "tst_fareeditor.moc"
