// Pages 4 (sounds) and 5 (ticket preview) of the options dialog.

#include "frmoption.h"
#include "optiontexts.h"
#include "pagebuilders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace settings {

using namespace pages;

// Makes one row with a path field and its browse button, and registers both under the same index.
// That shared index is the link between them: cmdSelectSound_Click(index) writes to
// txtSelectSound(index). Each index may therefore be used for one row only, across the whole page.
// An empty label adds no QLabel, which suits callers that place their own caption in a grid.
QWidget *frmOption::soundRow(int index, const QString &label, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = row();
    w->setLayout(h);
    if (!label.isEmpty())
        h->addWidget(new QLabel(label, w));
    txtSelectSound.add(index, named(new QLineEdit(w), "txtSelectSound", index));
    cmdSelectSound.add(index, named(ellipsisButton(w), "cmdSelectSound", index));
    h->addWidget(txtSelectSound(index), 1);
    h->addWidget(cmdSelectSound(index));
    return w;
}

// The sound rows are numbered by purpose, not by position: 0 is route setting, 1 is reset, 3 is
// the fixed sound before an announcement and 4 to 6 its flag values, 7 is the fixed step sound and
// 8 to 10 its column values. Number 2 is not used. Changing a number here also changes which field
// every user of that index reaches.
QWidget *frmOption::buildPage4()
{
    auto *page = addPage(4, QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"));
    auto *v = column(page);

    auto *top = new QGridLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setVerticalSpacing(2);
    top->addWidget(new QLabel(QStringLiteral("系統設定時のサウンド："), page), 0, 0);
    top->addWidget(soundRow(0, {}, page), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("リセット時のサウンド："), page), 1, 0);
    top->addWidget(soundRow(1, {}, page), 1, 1);
    v->addLayout(top);

    auto *switcher = row();
    // The Option5 index equals the Frame2 index and the stack page it stands for, 1 for the step
    // sound and 0 for the announcement sound, although button 1 is placed first.
    Option5.add(1, named(new QPushButton(QStringLiteral("送り・戻し時のサウンド..."), page), "Option5", 1));
    Option5.add(0, named(new QPushButton(QStringLiteral("放送前のサウンド..."), page), "Option5", 0));
    // The group is exclusive by default, so the two checkable push buttons behave like tabs:
    // pressing one releases the other.
    auto *pushGroup = new QButtonGroup(this);
    for (int i : {1, 0}) {
        Option5(i)->setCheckable(true);
        pushGroup->addButton(Option5(i));
        switcher->addWidget(Option5(i));
    }
    switcher->addStretch();
    v->addLayout(switcher);

    soundStack = named(new QStackedWidget(page), "Frame2Stack");
    // Both frames join the stack while still empty, and the step sound's,
    // which the dialog starts with, is brought to the front before either is
    // filled: bringing a frame to the front lays it out, which costs nothing
    // yet.
    auto *pre =
        named(new QGroupBox(
                  QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
                  soundStack),
              "Frame2", 0);
    Frame2.add(0, pre);
    auto *step = named(new QGroupBox(QStringLiteral("送り・戻し時のサウンド"), soundStack), "Frame2", 1);
    Frame2.add(1, step);
    // The stack's page order follows the frame index.
    soundStack->addWidget(pre);
    soundStack->addWidget(step);
    soundStack->setCurrentWidget(step);

    // Frame2(1): the step sound.
    auto *sv = column(step);
    sv->setContentsMargins(6, 2, 6, 2);
    sv->setSpacing(2);
    auto *stepPlay = new QGroupBox(QStringLiteral("再生方法"), step);
    auto *spv = column(stepPlay);
    spv->setContentsMargins(6, 0, 6, 2);
    spv->setSpacing(0);
    // This pair has no button group. Radio buttons with the same parent exclude each other by
    // themselves, so both must remain children of stepPlay.
    Option6.add(
        0,
        named(new QRadioButton(QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"), stepPlay),
              "Option6", 0));
    Option6.add(1,
                named(new QRadioButton(QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"), stepPlay),
                      "Option6", 1));
    Option6(1)->setChecked(true);
    spv->addWidget(Option6(0));
    spv->addWidget(Option6(1));
    sv->addWidget(stepPlay);
    // Option2 covers both frames, and this group ties only 0 and 1 together. It belongs to the
    // dialog, as a button group is not a widget and takes no place in the layout.
    auto *stepGroup = new QButtonGroup(this);
    Option2.add(0, named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), step), "Option2", 0));
    Option2.add(
        1,
        named(new WrapRadioButton(QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定した"
                                                 "サウンドを鳴らす（指定した列のデータの内容が1～3以外の場合は"
                                                 "サウンドは鳴りません）"),
                                  step),
              "Option2", 1));
    Option2(0)->setChecked(true);
    stepGroup->addButton(Option2(0));
    stepGroup->addButton(Option2(1));
    auto *always = row();
    always->addWidget(Option2(0));
    always->addWidget(soundRow(7, {}, step), 1);
    sv->addLayout(always);
    sv->addWidget(Option2(1));
    Combo1 = named(dropDown(step, numberItems(150), 0), "Combo1");
    // The run of blanks in the caption is the room for Combo1, so it is part of the layout and
    // should not be trimmed.
    auto *columnLabel = new QLabel(
        QStringLiteral("運賃データの                        　　　　　　　　　列目                     のデータが、"),
        step);
    auto *columnRow = row();
    // The indent of 20 matches the left margin of the case grid below, so both read as details of
    // Option2(1).
    columnRow->addSpacing(20);
    columnRow->addWidget(new BlankRoomRow(columnLabel, {Combo1}, step));
    columnRow->addStretch();
    sv->addLayout(columnRow);
    auto *cases = new QGridLayout;
    cases->setContentsMargins(20, 0, 0, 0);
    cases->setVerticalSpacing(1);
    const QString caseLabels[3] = {QStringLiteral("「1」の場合"), QStringLiteral("「2」の場合"),
                                   QStringLiteral("「3」の場合")};
    // Column value n uses sound row 7 + n: k = 0 is the value 1 and row 8, k = 2 is the value 3
    // and row 10.
    for (int k = 0; k < 3; ++k) {
        cases->addWidget(new QLabel(caseLabels[k], step), k, 0);
        cases->addWidget(soundRow(8 + k, {}, step), k, 1);
    }
    sv->addLayout(cases);
    sv->addStretch();

    // Frame2(0): the sound before a voice announcement.
    auto *pv = column(pre);
    pv->setContentsMargins(6, 2, 6, 2);
    pv->setSpacing(2);
    auto *prePlay = new QGroupBox(QStringLiteral("再生方法"), pre);
    auto *ppv = column(prePlay);
    ppv->setContentsMargins(6, 0, 6, 2);
    ppv->setSpacing(0);
    Option7.add(0,
                named(new QRadioButton(QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"), prePlay),
                      "Option7", 0));
    Option7.add(
        1,
        named(new QRadioButton(QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"), prePlay), "Option7", 1));
    // The announcement sound starts out as synchronous, unlike the step sound, where Option6(1) is
    // preset to asynchronous.
    Option7(0)->setChecked(true);
    ppv->addWidget(Option7(0));
    ppv->addWidget(Option7(1));
    pv->addWidget(prePlay);
    // A second group keeps Option2(2) and Option2(3) independent of the step sound's choice,
    // though all four share one array.
    auto *preGroup = new QButtonGroup(this);
    Option2.add(2, named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), pre), "Option2", 2));
    Option2.add(3,
                named(new WrapRadioButton(QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定した"
                                                         "サウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは"
                                                         "鳴りません）"),
                                          pre),
                      "Option2", 3));
    Option2(2)->setChecked(true);
    preGroup->addButton(Option2(2));
    preGroup->addButton(Option2(3));
    auto *preAlways = row();
    preAlways->addWidget(Option2(2));
    preAlways->addWidget(soundRow(3, {}, pre), 1);
    pv->addLayout(preAlways);
    pv->addWidget(Option2(3));
    auto *preCases = new QGridLayout;
    preCases->setContentsMargins(20, 0, 0, 0);
    preCases->setVerticalSpacing(1);
    // The captions are those of the step sound, but the rows start at 4: flag value n uses row 3 +
    // n, so the value 3 gives row 6.
    for (int k = 0; k < 3; ++k) {
        preCases->addWidget(new QLabel(caseLabels[k], pre), k, 0);
        preCases->addWidget(soundRow(4 + k, {}, pre), k, 1);
    }
    pv->addLayout(preCases);
    pv->addStretch();

    v->addWidget(soundStack, 1);
    v->addWidget(note(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
                                     "あらかじめご了承ください。"),
                      page));
    return page;
}

// Builds the plug-in box and the date box. The controls made here are filled elsewhere: SetPlgin()
// writes List1 and the remarks, Command7_Click() writes the date. connectPickers() needs the three
// buttons and the path field, so it has to come later.
QWidget *frmOption::buildPage5()
{
    auto *page = addPage(5, QStringLiteral("整理券プレビュー"));
    auto *v = column(page);
    chkUseSeiriPrev = named(new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page), "chkUseSeiriPrev");
    v->addWidget(chkUseSeiriPrev);

    Frame10 = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page), "Frame10");
    auto *f10 = column(Frame10);
    f10->addWidget(new QLabel(
        QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："), Frame10));
    auto *path = row();
    // Command1_Click() puts a picked path here only after SetPlgin() has accepted the plug-in, so
    // a refused file leaves the earlier path standing.
    txtSeiriPlgDir = named(new QLineEdit(Frame10), "txtSeiriPlgDir");
    Command1 = named(ellipsisButton(Frame10), "Command1");
    // The clear button shows a cross.
    Command11 = named(new QPushButton(QStringLiteral("×"), Frame10), "Command11");
    Command11->setFixedWidth(24);
    path->addWidget(txtSeiriPlgDir, 1);
    path->addWidget(Command1);
    path->addWidget(Command11);
    f10->addLayout(path);
    auto *lists = new QGridLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setVerticalSpacing(1);
    lists->addWidget(new QLabel(QStringLiteral("上記プラグインのプロパティ："), Frame10), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("上記プラグインの特記事項："), Frame10), 0, 1);
    List1 = named(new QListWidget(Frame10), "List1");
    // SetPlgin() adds the property lines in a meaningful order, which sorting would break up.
    List1->setSortingEnabled(false);
    txtPlginComment = named(new QPlainTextEdit(Frame10), "txtPlginComment");
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The palette is copied and only its Base role changed, so the text and selection colours stay
    // as they were. Base is the role a text edit paints its background with.
    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtPlginComment->setPalette(grey);
    List1->setFixedHeight(64);
    txtPlginComment->setFixedHeight(64);
    lists->addWidget(List1, 1, 0);
    lists->addWidget(txtPlginComment, 1, 1);
    f10->addLayout(lists);
    v->addWidget(Frame10);

    Frame7 = named(
        new QGroupBox(QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page),
        "Frame7");
    auto *f7 = column(Frame7);
    f7->setSpacing(2);
    // The indices 0, 1 and 2 follow the order of TicketDateChoice, so a new choice has to be added
    // in both places.
    Option4.add(0,
                named(new QRadioButton(
                          QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), Frame7),
                      "Option4", 0));
    Option4.add(1,
                named(new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), Frame7),
                      "Option4", 1));
    Option4.add(2, named(new QRadioButton(QStringLiteral("右記の日付に固定"), Frame7), "Option4", 2));
    Option4(0)->setChecked(true);
    auto *dateGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        dateGroup->addButton(Option4(i));
    f7->addWidget(Option4(0));
    f7->addWidget(Option4(1));
    // This note explains Option4(1), so it is placed directly below that button and indented.
    Label14 = named(note(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても"
                                        "次回系統設定するまで整理券の日付変更を行いません。"),
                         Frame7),
                    "Label14");
    Label14->setContentsMargins(20, 0, 0, 0);
    f7->addWidget(Label14);
    auto *fixed = row();
    fixed->addWidget(Option4(2));
    // Starts empty and receives its text from Command7_Click() once a date is picked.
    Label10 = named(new QLabel(Frame7), "Label10");
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setMinimumWidth(90);
    // A label does not normally paint its own background. Without this call the white set for the
    // Window role below would not show.
    Label10->setAutoFillBackground(true);
    QPalette white = Label10->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label10->setPalette(white);
    fixed->addWidget(Label10);
    Command7 = named(new QPushButton(QStringLiteral("日付選択..."), Frame7), "Command7");
    fixed->addWidget(Command7);
    fixed->addStretch();
    f7->addLayout(fixed);
    v->addWidget(Frame7);
    v->addStretch();
    return page;
}

} // namespace settings
