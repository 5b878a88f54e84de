// Pages 0 to 3 of the options dialog: captions, kinds, groups and initial
// states of every control.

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

// Builds the folder page in two passes of one loop, row 0 for the fare data and row 1 for the
// announcement data. The index picks the label, the shell caption and the slot in Text2, Command3
// and Command10, so these must keep the same order. The import and edit buttons exist for row 0
// alone.
QWidget *frmOption::buildPage0()
{
    auto *page = addPage(0, QStringLiteral("運賃データと放送用データ"));
    auto *v = column(page);
    const QString labels[2] = {QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                               QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    const QString shellCaptions[2] = {QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
                                      QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    for (int i = 0; i < 2; ++i) {
        v->addSpacing(i == 0 ? 8 : 16);
        v->addWidget(new QLabel(labels[i], page));
        auto *h = row();
        Text2.add(i, named(new QLineEdit(page), "Text2", i));
        Command3.add(i, named(ellipsisButton(page), "Command3", i));
        h->addWidget(Text2(i));
        h->addWidget(Command3(i));
        v->addLayout(h);
        auto *h2 = row();
        if (i == 0) {
            auto *gtfs = named(new QPushButton(QStringLiteral("GTFSから取り込む..."), page), "cmdGtfsImport");
            // Connected signal to signal, so the dialog does no work itself and whoever listens to
            // gtfsImportRequested acts on the click.
            connect(gtfs, &QPushButton::clicked, this, &frmOption::gtfsImportRequested);
            h2->addWidget(gtfs);
        }
        // Pushes what follows to the right edge: in row 0 the import button stays left while the
        // edit and shell buttons go right; in row 1 the shell button stands alone at the right.
        h2->addStretch();
        if (i == 0) {
            // Beside the specified controls: a file of the folder opened in the fare table editor.
            auto *edit = new QPushButton(QStringLiteral("編集..."), page);
            edit->setObjectName(QStringLiteral("editFareData"));
            connect(edit, &QPushButton::clicked, this, &frmOption::fareDataEditRequested);
            h2->addWidget(edit);
        }
        Command10.add(i, named(new QPushButton(shellCaptions[i], page), "Command10", i));
        h2->addWidget(Command10(i));
        v->addLayout(h2);
    }
    v->addStretch();
    return page;
}

// Lays out two columns of equal stretch, the ticket-number labels and the board view on the left
// and the panel pictures on the right, with a note across the full width below. The states set
// here are the starting ones, before any settings are restored.
QWidget *frmOption::buildPage1()
{
    auto *page = addPage(1, QStringLiteral("パネルと整理券番号表示"));
    auto *v = column(page);
    auto *columns = row();
    columns->setSpacing(8);

    // Left: the ticket-number labels.
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    Check1 = named(new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page), "Check1");
    Check1->setChecked(true);
    left->addWidget(Check1);
    Frame3 = named(new QGroupBox(page), "Frame3");
    auto *f3 = column(Frame3);
    Label15 = named(note(QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には"
                                        "上記チェックをOFFにしてください。"),
                         Frame3),
                    "Label15");
    f3->addWidget(Label15);
    f3->addWidget(new QLabel(QStringLiteral("整理券番号のバックライトカラー(文字色)"), Frame3));
    auto *colours = row();
    const QString states[3] = {QStringLiteral("OFF："), QStringLiteral("ON1："), QStringLiteral("ON2：")};
    // The colours have red in the lowest byte and blue in the highest: 0x00C000 has only its green
    // byte set and is a brighter green than 0x008000. The order matches the OFF, ON1 and ON2
    // labels above and Command5 indices 0 to 2.
    const quint32 initial[3] = {0x008000, 0x00C000, 0x00C000};
    for (int i = 0; i < 3; ++i) {
        colours->addWidget(new QLabel(states[i], Frame3));
        Command5.add(i, named(new ColorButton(Frame3), "Command5", i));
        Command5(i)->setColor(initial[i]);
        colours->addWidget(Command5(i));
    }
    colours->addStretch();
    f3->addLayout(colours);
    f3->addWidget(new QLabel(QStringLiteral("整理券番号表示設定"), Frame3));
    // Created with an empty list and index -1, so there is nothing to choose until items are
    // added.
    Combo2 = named(dropDown(Frame3, {}, -1), "Combo2");
    f3->addWidget(Combo2);
    Check2 = named(new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3), "Check2");
    f3->addWidget(Check2);
    left->addWidget(Frame3);
    left->addWidget(buildBoardView(page));
    left->addStretch();
    columns->addLayout(left, 1);

    // Right: the board's panel picture per backlight state.
    auto *panel = new QGroupBox(QStringLiteral("本体パネル"), page);
    auto *pv = column(panel);
    Option3.add(0,
                named(new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), panel), "Option3", 0));
    Option3.add(1, named(new QRadioButton(QStringLiteral("個別に設定する"), panel), "Option3", 1));
    Option3(0)->setChecked(true);
    // The master pair gets a group of its own, so choosing between automatic and individual leaves
    // the pairs inside the frames below alone. The dialog owns the group.
    auto *master = new QButtonGroup(this);
    master->addButton(Option3(0));
    master->addButton(Option3(1));
    pv->addWidget(Option3(0));
    pv->addWidget(Option3(1));
    // Per state: the frame caption and the indices of "内蔵" and "ユーザーパネル".
    struct PanelFrame
    {
        const char *caption;
        int builtIn;
        int user;
    };
    // The Option3 indices do not run in step with the states: OFF uses 7 and 6, ON1 uses 3 and 2,
    // ON2 uses 4 and 5. The user panel thus has the lower index of its pair for OFF and ON1 but
    // the higher one for ON2, so take the indices from this table and do not compute them from i.
    const PanelFrame frames[3] = {{"バックライトOFF時の画像：", 7, 6}, {"ON1の画像：", 3, 2}, {"ON2の画像：", 4, 5}};
    for (int i = 0; i < 3; ++i) {
        // The captions are narrow literals, so fromUtf8 needs the compiler to encode them as
        // UTF-8.
        auto *f = named(new QGroupBox(QString::fromUtf8(frames[i].caption), panel), "Frame6", i);
        Frame6.add(i, f);
        auto *fv = column(f);
        fv->setContentsMargins(4, 2, 4, 2);
        auto *choice = row();
        Option3.add(frames[i].builtIn,
                    named(new QRadioButton(QStringLiteral("内蔵"), f), "Option3", frames[i].builtIn));
        Option3.add(frames[i].user,
                    named(new QRadioButton(QStringLiteral("ユーザーパネル"), f), "Option3", frames[i].user));
        // Checking the built-in choice gives each pair a definite state from the start; the
        // exclusive group below then keeps one of the two checked.
        Option3(frames[i].builtIn)->setChecked(true);
        auto *group = new QButtonGroup(this);
        group->addButton(Option3(frames[i].builtIn));
        group->addButton(Option3(frames[i].user));
        choice->addWidget(Option3(frames[i].builtIn));
        choice->addWidget(Option3(frames[i].user));
        choice->addStretch();
        fv->addLayout(choice);
        auto *path = row();
        txtSelectPanel.add(i, named(new QLineEdit(f), "txtSelectPanel", i));
        Command6.add(i, named(ellipsisButton(f), "Command6", i));
        path->addWidget(txtSelectPanel(i));
        path->addWidget(Command6(i));
        fv->addLayout(path);
        pv->addWidget(f);
    }
    pv->addStretch();
    columns->addWidget(panel, 1);
    v->addLayout(columns, 1);

    Label12 = named(new QLabel(page), "Label12");
    QPalette yellow = Label12->palette();
    // Only the window role changes in this copy of the palette. QColor takes red, green, blue,
    // while the value beside it has blue first, so both mean the same yellow.
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00)); // 0x00FFFF
    Label12->setPalette(yellow);
    Label5.add(1,
               named(new QLabel(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                               "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                               "逆に小さいパネルの場合は左上から表示され、余白部分はグレーに"
                                               "なりますのでご注意ください。"),
                                page),
                     "Label5", 1));
    v->addWidget(new BarredNote(Label12, Label5(1), page));
    return page;
}

// Builds the fare cells' colours with their preview above and the information rows below. The
// Command8 indices are what digitBackColor, digitBaseForeColor and digitForeColor stand for: 0 is
// the background, 1 the unlit text and 2 the lit text.
QWidget *frmOption::buildPage2()
{
    auto *page = addPage(2, QStringLiteral("デジタル部品と情報用数字"));
    auto *v = column(page);

    auto *upper =
        new QGroupBox(QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page);
    auto *grid = new QGridLayout(upper);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const QString labels[3] = {QStringLiteral("背景色："), QStringLiteral("未発光時の文字色："),
                               QStringLiteral("発光時の文字色：")};
    // Blue is the high byte: 0x72D2F8 is red F8, green D2 and blue 72, a light orange. The two
    // greys read the same in either order.
    const quint32 initial[3] = {0x808080, 0x969696, 0x72D2F8};
    for (int i = 0; i < 3; ++i) {
        Command8.add(i, named(new ColorButton(upper), "Command8", i));
        Command8(i)->setColor(initial[i]);
        grid->addWidget(new QLabel(labels[i], upper), i, 0, Qt::AlignRight);
        grid->addWidget(Command8(i), i, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("プレビュー"), upper), 0, 3, Qt::AlignCenter);
    K_Degit1 = named(new controls::K_Degit(upper), "K_Degit1");
    // Starts in row 1 and spans two rows, so it stands under its heading in row 0 and beside the
    // unlit and lit colours.
    grid->addWidget(K_Degit1, 1, 3, 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    // Equal stretch on the empty columns 2 and 4 centres the preview in the room to the right of
    // the colour buttons.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    v->addWidget(upper);

    auto *lower = new QGroupBox(QStringLiteral("情報用数字の設定"), page);
    auto *lv = column(lower);
    lv->setSpacing(4);
    // The runs of blanks belong to the layout: captions 0 to 2 have one gap for one drop-down,
    // caption 3 has two gaps for two. Change a caption together with its BlankRoomRow below.
    const QString captions[4] = {
        QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。"),
        QStringLiteral("整理券番号を、  　　　　　　コマ目に表示する。"),
        QStringLiteral("系統番号を、  　　　　　　コマ目に表示する。"),
        QStringLiteral("データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。"),
    };
    for (int i = 0; i < 4; ++i)
        Check3.add(i, named(new QCheckBox(captions[i], lower), "Check3", i));
    // Index 4 is not a fifth row: this box stands beside Check3(0) in the first one.
    Check3.add(4, named(new QCheckBox(QStringLiteral("0から数える"), lower), "Check3", 4));
    for (int k = 0; k < 4; ++k)
        Combo4.add(k, named(dropDown(lower, numberItems(24), 0), "Combo4", k));
    // Combo4(4) chooses the data column and takes the longer list, 150 against 24; Combo4(0) to
    // Combo4(3) choose the cell of their rows.
    Combo4.add(4, named(dropDown(lower, numberItems(150), 0), "Combo4", 4));

    auto *first = row();
    first->addWidget(new BlankRoomRow(Check3(0), {Combo4(0)}, lower));
    first->addWidget(Check3(4));
    first->addStretch();
    lv->addLayout(first);
    lv->addWidget(new BlankRoomRow(Check3(1), {Combo4(1)}, lower));
    lv->addWidget(new BlankRoomRow(Check3(2), {Combo4(2)}, lower));
    // The drop-downs follow the caption, not their indices: first the data column, Combo4(4), then
    // the cell, Combo4(3).
    lv->addWidget(new BlankRoomRow(Check3(3), {Combo4(4), Combo4(3)}, lower));
    Label7 = named(note(QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして"
                                       "設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                        lower),
                   "Label7");
    lv->addSpacing(4);
    lv->addWidget(Label7);
    v->addWidget(lower, 1);
    return page;
}

// Builds the stop-name group and, below it, the group for 「次は」. Command9 runs across both: 0 and 1
// are the background and text colours of the name, 2 is the text colour of 「次は」.
QWidget *frmOption::buildPage3()
{
    auto *page = addPage(3, QStringLiteral("停名の設定"));
    auto *v = column(page);

    auto *name = new QGroupBox(QStringLiteral("停名部分の設定"), page);
    auto *g = new QGridLayout(name);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(4);
    Command9.add(0, named(new ColorButton(name), "Command9", 0));
    Command9.add(1, named(new ColorButton(name), "Command9", 1));
    Command9(0)->setColor(0x808080);
    Command9(1)->setColor(0x00FFFF);
    g->addWidget(new QLabel(QStringLiteral("背景色："), name), 0, 0, Qt::AlignRight);
    g->addWidget(Command9(0), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("文字色："), name), 1, 0, Qt::AlignRight);
    g->addWidget(Command9(1), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("フォントオプション："), name), 2, 0, Qt::AlignRight);
    // chimeiFontMode gives the index in this list as a controls::FontMode, so inserting or
    // reordering entries would change what a choice means. The -1 leaves nothing chosen at first.
    Combo3 = named(
        dropDown(name,
                 {QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                  QStringLiteral("漢字はゴシック、それ以外は明朝"), QStringLiteral("漢字は明朝、それ以外はゴシック"),
                  QStringLiteral("英数字はゴシック、それ以外は明朝")},
                 -1),
        "Combo3");
    g->addWidget(Combo3, 2, 1, 1, 2);
    Check4 = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), name), "Check4");
    g->addWidget(Check4, 3, 1, 1, 2);
    g->setColumnStretch(2, 1);
    v->addWidget(name);

    auto *tsugi = new QGroupBox(QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), page);
    auto *t = new QGridLayout(tsugi);
    t->setContentsMargins(6, 4, 6, 4);
    t->setVerticalSpacing(4);
    t->addWidget(new QLabel(QStringLiteral("「次は」表示オプション："), tsugi), 0, 0, Qt::AlignRight);
    // The index stands for the TsugiwaMode: 0 shows no 「次は」, 1 shows it with a small 「は」, 2 shows
    // both parts in one size. The entries must keep that order.
    Combo6 = named(dropDown(tsugi,
                            {QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                             QStringLiteral("「次は」を表示（同じ大きさ）")},
                            -1),
                   "Combo6");
    t->addWidget(Combo6, 0, 1, 1, 2);
    Command9.add(2, named(new ColorButton(tsugi), "Command9", 2));
    Command9(2)->setColor(0x00FFFF);
    t->addWidget(new QLabel(QStringLiteral("「次は」の文字色："), tsugi), 1, 0, Qt::AlignRight);
    t->addWidget(Command9(2), 1, 1);
    t->addWidget(new QLabel(QStringLiteral("フォントオプション："), tsugi), 2, 0, Qt::AlignRight);
    // Also read by index, as the TsugiwaFontMode, with -1 for no choice, so the order of the
    // entries matters here too.
    Combo5 = named(dropDown(tsugi,
                            {QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                             QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")},
                            -1),
                   "Combo5");
    t->addWidget(Combo5, 2, 1, 1, 2);
    Check5 = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), tsugi), "Check5");
    t->addWidget(Check5, 3, 1, 1, 2);
    // Column 2 takes the spare width, so the colour button stays narrow in column 1 while the
    // drop-downs and the check box span both columns.
    t->setColumnStretch(2, 1);
    v->addWidget(tsugi);
    v->addStretch();
    return page;
}

} // namespace settings
