#pragma once

#include "faretablemodel.h"

#include <QMainWindow>
#include <QUndoStack>

#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace host {
class MessageBoxService;
}

namespace editor {

class FareView;

// The window 運賃データの編集: one fare data file as a table of its stops.
class FareEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit FareEditor(host::MessageBoxService &boxes, QWidget *parent = nullptr);
    ~FareEditor() override;

    // Opens the file; a file that does not exist is a new route that saving
    // makes. False, with the reason in a box, when it cannot be read.
    bool openFile(const QString &path);
    const QString &filePath() const { return m_path; }

    bool save();
    bool saveAs();
    bool saveTo(const QString &path);
    bool importCsv(const QString &path);
    bool exportCsv(const QString &path);

    // Whether the table differs from the file.
    bool isModified() const { return !m_undo.isClean(); }

    FareTableModel &model() { return m_model; }
    FareView &view() { return *m_view; }
    QUndoStack &undoStack() { return m_undo; }

    // The question before unsaved changes are dropped: はい saves, いいえ
    // drops them, キャンセル keeps the window. Tests answer it themselves.
    enum class SaveAnswer { Save, Discard, Cancel };
    std::function<SaveAnswer(QWidget *owner, const QString &text)> askSaveChanges;
    // A file to open (`save` false) or to save as; empty when none was chosen.
    std::function<QString(QWidget *owner, const QString &title, const QString &start, const QString &filter, bool save)>
        chooseFile;

    // Block copy and paste through the clipboard as tab-separated text.
    void copySelection();
    void paste();

signals:
    // A save has written the file at `path`.
    void saved(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildFileMenu();
    QMenu *buildEditMenu();
    void addRowEntries(QMenu *edit);
    void updateTitle();
    void showStatus(const QString &text);
    void error(const QString &text);
    // Asks about unsaved changes; true when the table may be left.
    bool mayDrop();
    void openChosen();
    void importChosen();
    void exportChosen();
    void fillStages();
    void selectRows(int first, int count);
    // Columns 25 … 150 shown, as asked or when the file holds data there.
    void showAllColumns(bool shown);

    host::MessageBoxService &m_boxes;
    QUndoStack m_undo;
    FareTableModel m_model;
    FareView *m_view;
    QLabel *m_status;
    QAction *m_allColumns = nullptr;
    QString m_path;
    QByteArray m_tail;
};

} // namespace editor
