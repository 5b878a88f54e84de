/*
 * Declares the options page with two folder rows, whose fields hold the paths being edited and
 * whose import and edit requests leave as signals.
 */
#pragma once

#include "controlarray.h"
#include "optionpage.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace settings {

class OptionPickers;
class Restore;
struct FolderSettings;

// Page 0: the folders of the fare data and of the announcement data.
class FolderPage : public OptionPage
{
    Q_OBJECT
public:
    FolderPage(QStackedWidget *stack, OptionPickers &pickers);

    QString fareDataFolder() const; // Text2(0)
    QString announcementFolder() const; // Text2(1)

    void save(FolderSettings &f) const;
    void restore(Restore &r, const FolderSettings &f);

signals:
    void gtfsImportRequested();
    void fareDataEditRequested();

private:
    void buildFolderRow(QVBoxLayout *v, int index);
    void connectPickers(OptionPickers &pickers);

    // Index 0 is the fare data row and index 1 the announcement data row, alike in all three
    // arrays.
    ControlArray<QLineEdit> Text2;
    ControlArray<QPushButton> Command3;
    ControlArray<QPushButton> Command10;
};

} // namespace settings
