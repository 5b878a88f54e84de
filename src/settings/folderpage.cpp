/*
 * Builds two rows, each with a path field, a picker button and a button that opens the path in the
 * shell, and moves the paths between the fields and FolderSettings. The constructor creates both
 * rows first and then connects their buttons to the shared OptionPickers. The fields hold the
 * current paths, so the accessors and save read whatever stands in them at that moment. The GTFS
 * and edit buttons just emit signals, which frmOption passes on as its own.
 */
#include "folderpage.h"

#include "optionexchange.h"
#include "optionpickers.h"
#include "pagebuilders.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {

using namespace pages;

FolderPage::FolderPage(QStackedWidget *stack, OptionPickers &pickers)
    : OptionPage(stack, 0, QStringLiteral("運賃データと放送用データ"))
{
    auto *v = column(this);
    for (int i = 0; i < 2; ++i)
        buildFolderRow(v, i);
    v->addStretch();
    // Comes after the loop because it looks up the controls that buildFolderRow stores under
    // indices 0 and 1.
    connectPickers(pickers);
}

void FolderPage::buildFolderRow(QVBoxLayout *v, int i)
{
    const QString labels[2] = {QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                               QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    const QString shellCaptions[2] = {QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
                                      QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    v->addSpacing(i == 0 ? 8 : 16);
    v->addWidget(new QLabel(labels[i], this));
    auto *h = row();
    Text2.add(i, named(new QLineEdit(this), "Text2", i));
    Command3.add(i, named(ellipsisButton(this), "Command3", i));
    h->addWidget(Text2(i));
    h->addWidget(Command3(i));
    v->addLayout(h);
    auto *h2 = row();
    if (i == 0) {
        auto *gtfs = named(new QPushButton(QStringLiteral("GTFSから取り込む..."), this), "cmdGtfsImport");
        connect(gtfs, &QPushButton::clicked, this, &FolderPage::gtfsImportRequested);
        h2->addWidget(gtfs);
    }
    h2->addStretch();
    if (i == 0) {
        // Beside the specified controls: a file of the folder opened in the fare table editor.
        auto *edit = named(new QPushButton(QStringLiteral("編集..."), this), "editFareData");
        connect(edit, &QPushButton::clicked, this, &FolderPage::fareDataEditRequested);
        h2->addWidget(edit);
    }
    Command10.add(i, named(new QPushButton(shellCaptions[i], this), "Command10", i));
    h2->addWidget(Command10(i));
    v->addLayout(h2);
}

void FolderPage::connectPickers(OptionPickers &pickers)
{
    for (int i : {0, 1}) {
        // The lambda holds pickers by reference, so that object must outlive these connections.
        // The field is looked up at the click, not when connecting.
        connect(Command3(i), &QPushButton::clicked, this,
                [this, &pickers, i] { pickers.putPath(Text2(i), pickers.folder()); });
        connect(Command10(i), &QPushButton::clicked, this,
                [this, &pickers, i] { pickers.openInShell(Text2(i)->text()); });
        pickers.keepToCp932(Text2(i));
    }
}

QString FolderPage::fareDataFolder() const
{
    return Text2(0)->text();
}

QString FolderPage::announcementFolder() const
{
    return Text2(1)->text();
}

void FolderPage::save(FolderSettings &f) const
{
    f.fareFolder = bytesOf(Text2(0));
    f.tapeFolder = bytesOf(Text2(1));
}

void FolderPage::restore(Restore &r, const FolderSettings &f)
{
    r.text(Text2(0), f.fareFolder);
    r.text(Text2(1), f.tapeFolder);
}

} // namespace settings
