/*
 * Builds the ticket page, lets a plug-in be picked, listed and cleared, and copies the choices to
 * and from PreviewSettings. One check box governs the plug-in and date frames through
 * chkUseSeiriPrevRule. The picker and restore both load by way of SetPlgin, which passes the
 * property list and the comment box to TicketPlugins for filling. The frames are built first, then
 * the date label gets its text and the signals are connected, because those steps use controls
 * that the builders create.
 */
#include "ticketpage.h"

#include "foldingframes.h"
#include "host/cp932.h"
#include "host/datechooser.h"
#include "optionexchange.h"
#include "optionpickers.h"
#include "optiontexts.h"
#include "pagebuilders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace settings {

using namespace pages;

TicketPage::TicketPage(QStackedWidget *stack, OptionPickers &pickers, FoldingFrames &folds)
    : OptionPage(stack, 5, QStringLiteral("整理券プレビュー")), m_pickers(pickers), m_folds(folds)
{
    auto *v = column(this);
    chkUseSeiriPrev = named(new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), this), "chkUseSeiriPrev");
    v->addWidget(chkUseSeiriPrev);
    v->addWidget(buildPluginFrame());
    v->addWidget(buildDateFrame());
    v->addStretch();

    // The fixed date starts as the date of the program's start.
    Label10->setText(formatFixedDate(host::systemTimeFromDate(QDate::currentDate())));
    connectPickers();
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, &TicketPage::chkUseSeiriPrevRule);
    // A new check box is unchecked and has sent no toggled signal, so the rule is run once by hand
    // to disable both frames.
    chkUseSeiriPrevRule();
}

QWidget *TicketPage::buildPluginFrame()
{
    // Kept in a member because buildPluginLists uses it as parent and the enabling rule switches
    // it later.
    Frame10 = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), this), "Frame10");
    auto *f10 = column(Frame10);
    f10->addWidget(new QLabel(
        QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："), Frame10));
    auto *path = row();
    txtSeiriPlgDir = named(new QLineEdit(Frame10), "txtSeiriPlgDir");
    Command1 = named(ellipsisButton(Frame10), "Command1");
    // The clear button shows a cross.
    Command11 = named(new QPushButton(QStringLiteral("×"), Frame10), "Command11");
    Command11->setFixedWidth(24);
    path->addWidget(txtSeiriPlgDir, 1);
    path->addWidget(Command1);
    path->addWidget(Command11);
    f10->addLayout(path);
    f10->addLayout(buildPluginLists());
    return Frame10;
}

// The plug-in's properties and its comment, side by side.
QLayout *TicketPage::buildPluginLists()
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("上記プラグインのプロパティ："), Frame10), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("上記プラグインの特記事項："), Frame10), 0, 1);
    List1 = named(new QListWidget(Frame10), "List1");
    // Keeps the lines in the order in which the plug-in's properties are added.
    List1->setSortingEnabled(false);
    txtPlginComment = named(new QPlainTextEdit(Frame10), "txtPlginComment");
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    // Base is the palette role behind the text of an edit widget; changing Window would leave the
    // text area as it was.
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtPlginComment->setPalette(grey);
    List1->setFixedHeight(64);
    txtPlginComment->setFixedHeight(64);
    grid->addWidget(List1, 1, 0);
    grid->addWidget(txtPlginComment, 1, 1);
    return grid;
}

QWidget *TicketPage::buildDateFrame()
{
    Frame7 = named(
        new QGroupBox(QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), this),
        "Frame7");
    auto *f7 = column(Frame7);
    f7->setSpacing(2);
    Option4.add(0,
                named(new QRadioButton(
                          QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), Frame7),
                      "Option4", 0));
    Option4.add(1,
                named(new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), Frame7),
                      "Option4", 1));
    // Created with its siblings but laid out by buildFixedDate, so it has to be in the array
    // before that call.
    Option4.add(2, named(new QRadioButton(QStringLiteral("右記の日付に固定"), Frame7), "Option4", 2));
    Option4(0)->setChecked(true);
    auto *dateGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        dateGroup->addButton(Option4(i));
    f7->addWidget(Option4(0));
    f7->addWidget(Option4(1));
    Label14 = named(note(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても"
                                        "次回系統設定するまで整理券の日付変更を行いません。"),
                         Frame7),
                    "Label14");
    Label14->setContentsMargins(20, 0, 0, 0);
    f7->addWidget(Label14);
    f7->addLayout(buildFixedDate());
    return Frame7;
}

// Option4(2) with the fixed date and its chooser.
QLayout *TicketPage::buildFixedDate()
{
    auto *fixed = row();
    fixed->addWidget(Option4(2));
    Label10 = named(new QLabel(Frame7), "Label10");
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setMinimumWidth(90);
    // A plain label does not fill its background by itself; without this the white set below would
    // not show.
    Label10->setAutoFillBackground(true);
    QPalette white = Label10->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label10->setPalette(white);
    fixed->addWidget(Label10);
    Command7 = named(new QPushButton(QStringLiteral("日付選択..."), Frame7), "Command7");
    fixed->addWidget(Command7);
    fixed->addStretch();
    return fixed;
}

void TicketPage::connectPickers()
{
    // The label itself is handed over: it is both the display and the store of the fixed date,
    // which fixedTicketDate and save read back.
    connect(Command7, &QPushButton::clicked, this, [this] { m_pickers.date(Label10); });
    connect(Command1, &QPushButton::clicked, this, &TicketPage::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &TicketPage::Command11_Click);
    m_pickers.keepToCp932(txtSeiriPlgDir);
}

// Takes the state from the check box rather than from the signal, so the constructor can call it
// without an argument.
void TicketPage::chkUseSeiriPrevRule()
{
    const bool on = chkUseSeiriPrev->isChecked();
    for (QGroupBox *f : {Frame10, Frame7}) {
        f->setEnabled(on);
        m_folds.unfold(f, on);
    }
}

int TicketPage::SetPlgin(const QString &strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    return m_plugins.load(strFileName, List1, txtPlginComment) ? 1 : 0;
}

void TicketPage::Command1_Click()
{
    const QString path = m_pickers.file(pluginFilter(), QStringLiteral("プラグインの選択"));
    // Leaving before clearCompanies keeps the present plug-in and its companies when no file was
    // chosen.
    if (path.isEmpty())
        return;
    // load fills the company list only for a plug-in that reports companies; without clearing
    // first, one with none would show those of the plug-in before it.
    m_plugins.clearCompanies();
    // The field takes the path after a successful load, so a rejected file leaves the former path
    // standing.
    if (SetPlgin(path) != 0) {
        txtSeiriPlgDir->setText(path);
        return;
    }
    // The reason behind the box's details.
    m_pickers.showError(QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                        QStringLiteral("プラグインロードエラー"), m_plugins.reason(path));
}

void TicketPage::Command11_Click()
{
    txtSeiriPlgDir->clear();
    List1->clear();
    txtPlginComment->clear();
}

TicketDateChoice TicketPage::ticketDate() const
{
    if (Option4(0)->isChecked())
        return TicketDateChoice::SystemEachPrint;
    if (Option4(1)->isChecked())
        return TicketDateChoice::SystemAtRouteSetting;
    // Reached when neither of the first two is checked, which within the group means Option4(2).
    return TicketDateChoice::Fixed;
}

QString TicketPage::fixedTicketDate() const
{
    return Label10->text();
}

bool TicketPage::useSeiriPreview() const
{
    return chkUseSeiriPrev->isChecked();
}

QString TicketPage::seiriPluginPath() const
{
    return txtSeiriPlgDir->text();
}

void TicketPage::save(PreviewSettings &v) const
{
    v.usePreview = checkState(chkUseSeiriPrev);
    v.pluginPath = bytesOf(txtSeiriPlgDir);
    v.dateEachPrint = optionState(Option4(0));
    v.dateAtRouteSetting = optionState(Option4(1));
    v.dateFixed = optionState(Option4(2));
    // Saved whichever date option is chosen, so a fixed date survives a spell on the system date.
    v.fixedDate = host::toCp932(Label10->text());
}

void TicketPage::restore(Restore &r, const PreviewSettings &v)
{
    r.check(chkUseSeiriPrev, v.usePreview);
    // Has to come before the closing step, whose lambda reads this field when it runs, not when it
    // is made.
    r.text(txtSeiriPlgDir, v.pluginPath);
    r.option(Option4(0), v.dateEachPrint);
    r.option(Option4(1), v.dateAtRouteSetting);
    r.option(Option4(2), v.dateFixed);
    r.caption(Label10, v.fixedDate);
    // Its result is not used: an empty or invalid path leaves the lists alone.
    r.step([this] { SetPlgin(txtSeiriPlgDir->text()); });
}

} // namespace settings
