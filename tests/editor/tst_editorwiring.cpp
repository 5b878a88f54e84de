// The editor as the simulator opens it: from the control panel on the route
// now set, from the options dialog beside the fare data folder; the route on
// the board set again after it was saved; unsaved tables before the exit.

#include "editor/fareeditor.h"
#include "editor/fareview.h"
#include "feedfixtures.h"
#include "gtfsdialog/gtfsimportdialog.h"
#include "support/windowsrig.h"

#include <QAction>
#include <QApplication>
#include <QTreeView>

using Answer = editor::FareEditor::SaveAnswer;

// Opens the fare editor through the windows around it and checks what each of them does when a
// table is saved or left unsaved. A test builds its own WindowsRig, puts example routes into the
// rig's folder where it needs them, and finds the editor again among the visible top-level
// windows. Answers to message boxes and file choosers are queued before the step that asks, in the
// order the questions come. Tables are changed through the model, not the keyboard, since only the
// wiring matters here.
class TstEditorWiring : public QObject
{
    Q_OBJECT

private slots:
    void editRouteOnTheBoardAndSetItAgain();
    void noRouteSetIsTold();
    void optionsDialogOpensAFileOfTheFolder();
    void otherFileSavedAsksNothing();
    void unsavedTableAskedBeforeTheExit();
    void gtfsImportOffersTheEditor_data();
    void gtfsImportOffersTheEditor();

private:
    static void copyExample(WindowsRig &rig, const QString &name)
    {
        // QFile::copy does not overwrite, so a name can be copied once per rig. A failed check
        // leaves only this helper; the test itself runs on with the failure recorded.
        QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_EXAMPLES "/") + name, rig.path(name)));
        // The copy takes over the permissions of the example, which may be read-only, and the
        // editor has to be able to save to it.
        QFile::setPermissions(rig.path(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    static QAction *editRouteAction(WindowsRig &rig)
    {
        return rig.owner.panel.findChild<QAction *>(QStringLiteral("editRouteAction"));
    }
    // A closed editor counts as none even before it is deleted, because only visible windows are
    // considered.
    static editor::FareEditor *openEditor()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<editor::FareEditor *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }
};

void TstEditorWiring::editRouteOnTheBoardAndSetItAgain()
{
    WindowsRig rig;
    copyExample(rig, QStringLiteral("1.hy3"));
    rig.setRoute(QStringLiteral("1"));
    rig.forward();
    // The fare before the edit, so that the 185 further down can only come from the saved file.
    QCOMPARE(rig.shown().cells.first().integer(), 170);

    QVERIFY(editRouteAction(rig));
    QCOMPARE(editRouteAction(rig)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    editRouteAction(rig)->trigger();
    editor::FareEditor *e = openEditor();
    QVERIFY(e);
    QCOMPARE(e->filePath(), QFileInfo(rig.path(QStringLiteral("1.hy3"))).absoluteFilePath());
    // Beside the board and the panel, which stay in sight.
    QVERIFY(!e->frameGeometry().intersects(rig.owner.board.frameGeometry()));
    QVERIFY(!e->frameGeometry().intersects(rig.owner.panel.frameGeometry()));
    // Once more: the same window comes forward, no second one.
    editRouteAction(rig)->trigger();
    QCOMPARE(openEditor(), e);

    editor::FareTableModel &m = e->model();
    QVERIFY(m.setData(m.index(1, editor::FirstDataColumn), QStringLiteral("185")));
    QVERIFY(m.setData(m.index(1, editor::NameColumn), QStringLiteral("中央通り北")));
    // Cleared first so that the count of one below covers the save alone. The answer must be
    // queued before save(), which asks before it returns.
    rig.boxes.clear();
    rig.boxes.scriptAnswers({host::MsgAnswer::Yes});
    QVERIFY(e->save());
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QVERIFY(rig.boxes.last().text.contains(QStringLiteral("系統を設定し直して")));
    QCOMPARE(rig.boxes.last().buttons, host::MsgButtons::YesNo);

    // Set again at its section: the first stop, then the changed one.
    QCOMPARE(rig.owner.data.CurrentRow, 0);
    rig.forward();
    QCOMPARE(rig.shown().cells.first().integer(), 185);
    // The board's data counts stops from 1 and the model from 0: row(2) here is the stop renamed
    // at model row 1.
    QCOMPARE(rig.owner.data.row(2).Chimei, QStringLiteral("中央通り北"));

    // いいえ leaves the board on the route as it was read.
    QVERIFY(m.setData(m.index(1, editor::FirstDataColumn), QStringLiteral("190")));
    rig.boxes.scriptAnswers({host::MsgAnswer::No});
    QVERIFY(e->save());
    // The file now holds 190, but the board keeps the 185 it read at the last setting.
    QCOMPARE(rig.owner.data.row(2).col(1), 185);
    e->close();
}

void TstEditorWiring::noRouteSetIsTold()
{
    WindowsRig rig;
    editRouteAction(rig)->trigger();
    QVERIFY(!openEditor());
    QVERIFY(rig.boxes.last().text.contains(QStringLiteral("系統が設定されていません")));
}

void TstEditorWiring::optionsDialogOpensAFileOfTheFolder()
{
    WindowsRig rig;
    copyExample(rig, QStringLiteral("3.hy3"));
    auto *edit = rig.dialog.findChild<QPushButton *>(QStringLiteral("editFareData"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("編集..."));
    // One entry for each click: the empty name stands for a cancelled chooser, the second opens
    // the file.
    rig.choosers.scriptFiles({QString(), rig.path(QStringLiteral("3.hy3"))});
    rig.click(edit); // cancelled
    QVERIFY(!openEditor());
    rig.click(edit);
    // The chooser starts in the fare data folder, which in the rig is its own temporary folder.
    QCOMPARE(rig.choosers.last().defaultName, rig.dir.path());
    QVERIFY(rig.choosers.last().filter.contains(QStringLiteral("*.hy3")));
    editor::FareEditor *e = openEditor();
    QVERIFY(e);
    QCOMPARE(QFileInfo(e->filePath()).fileName(), QStringLiteral("3.hy3"));
    // A window of its own, not held back by the modal options dialog, and
    // open still when the dialog's OK has hidden it.
    QVERIFY(e->isWindow());
    rig.dialog.show();
    rig.dialog.hide();
    QVERIFY(e->isVisible());
    e->close();
}

void TstEditorWiring::otherFileSavedAsksNothing()
{
    WindowsRig rig;
    copyExample(rig, QStringLiteral("1.hy3"));
    copyExample(rig, QStringLiteral("3.hy3"));
    rig.setRoute(QStringLiteral("1"));
    // Route 1 is on the board and route 3 in the editor, so the save touches a file the board does
    // not show and there is nothing to set again.
    editor::FareEditor *e = rig.owner.openFareEditor(rig.path(QStringLiteral("3.hy3")));
    QVERIFY(e);
    QVERIFY(e->model().setData(e->model().index(0, editor::NameColumn), QStringLiteral("駅前南口")));
    rig.boxes.clear();
    QVERIFY(e->save());
    QVERIFY(rig.boxes.boxes().isEmpty());
    e->close();
}

void TstEditorWiring::unsavedTableAskedBeforeTheExit()
{
    WindowsRig rig;
    copyExample(rig, QStringLiteral("1.hy3"));
    editor::FareEditor *e = rig.owner.openFareEditor(rig.path(QStringLiteral("1.hy3")));
    QVERIFY(e);
    QVERIFY(e->model().setData(e->model().index(0, editor::NameColumn), QStringLiteral("駅前南口")));
    int asked = 0;
    // The callback below holds this by reference, so a later assignment changes its answer without
    // installing it again.
    Answer answer = Answer::Cancel;
    e->askSaveChanges = [&](QWidget *, const QString &) {
        ++asked;
        return answer;
    };
    rig.boxes.clear();
    // キャンセル: the program keeps running, the panel is not even asked.
    QVERIFY(!rig.owner.panel.close());
    QCOMPARE(asked, 1);
    QVERIFY(rig.boxes.boxes().isEmpty());
    QVERIFY(e->isVisible());

    answer = Answer::Discard;
    // Two questions come in turn here: the editor's, answered with Discard, then the panel's own,
    // answered with No. The close is still refused, this time by the second.
    rig.boxes.scriptAnswers({host::MsgAnswer::No}); // コルネアを終了しますか？
    QVERIFY(!rig.owner.panel.close());
    QCOMPARE(asked, 2);
    QCOMPARE(rig.boxes.last().title, QStringLiteral("コルネアの終了確認"));
    // The editor went with its discarded changes although the program stays. It is polled for, as
    // the window need not be gone at once.
    QTRY_VERIFY(!openEditor());
}

void TstEditorWiring::gtfsImportOffersTheEditor_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("はい opens the route written") << true;
    QTest::newRow("いいえ opens nothing") << false;
}

void TstEditorWiring::gtfsImportOffersTheEditor()
{
    QFETCH(bool, open);
    WindowsRig rig;
    const QString zip = rig.path(QStringLiteral("misaki.zip"));
    QVERIFY(feedfixtures::zipFolder(feedfixtures::feedPath(QStringLiteral("misaki")), zip));
    rig.choosers.scriptFiles({zip});
    rig.click(rig.dialog.findChild<QPushButton *>(QStringLiteral("cmdGtfsImport")));
    gtfsdialog::GtfsImportDialog *d = rig.owner.gtfsImport();
    QVERIFY(d);
    rig.click(d->findChild<QPushButton *>(QStringLiteral("zipButton")));
    // Loading goes on after the click, and the pattern list can be picked from only once it is
    // done.
    QTRY_VERIFY_WITH_TIMEOUT(!d->isLoading(), 30000);
    auto *patterns = d->findChild<QTreeView *>(QStringLiteral("patternView"));
    patterns->setCurrentIndex(patterns->model()->index(0, 0));
    // The number typed here names the file written, 10.hy3 in the rig's folder, and appears in the
    // question after the import.
    d->findChild<QLineEdit *>(QStringLiteral("routeEdit"))->setText(QStringLiteral("10"));
    rig.boxes.clear();
    rig.boxes.scriptAnswers({open ? host::MsgAnswer::Yes : host::MsgAnswer::No});
    rig.click(d->findChild<QPushButton *>(QStringLiteral("importButton")));
    QCOMPARE(rig.boxes.boxes().size(), 1);
    QVERIFY(rig.boxes.last().text.contains(QStringLiteral("系統10")));
    editor::FareEditor *e = openEditor();
    // Both data rows pass through here: an editor must be there after Yes and must not be there
    // after No, where the test ends.
    QCOMPARE(bool(e), open);
    if (!open)
        return;
    QCOMPARE(e->filePath(), QFileInfo(rig.path(QStringLiteral("10.hy3"))).absoluteFilePath());
    QCOMPARE(e->model().rowCount(), 16);
    // The import dialog closed, the editor stays.
    d->close();
    // The dialog's pointer turns null some time after the close, so it is waited for before the
    // editor is looked up again.
    QTRY_VERIFY(!rig.owner.gtfsImport());
    QCOMPARE(openEditor(), e);
    e->close();
}

QTEST_MAIN(TstEditorWiring)
#include "tst_editorwiring.moc"
