// The six pages of the options dialog: captions, kinds, groups and initial
// states of every control.

#include "frmoption.h"
#include "optiontexts.h"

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

namespace {

template <class T>
T *named(T *w, const char *name, int index = -1)
{
    w->setObjectName(index < 0 ? QString::fromLatin1(name)
                               : QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    return w;
}

QVBoxLayout *column(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    return v;
}

QHBoxLayout *row()
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    return h;
}

QPushButton *ellipsisButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(28);
    return b;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QComboBox *dropDown(QWidget *parent, const QStringList &items, int selected)
{
    auto *c = new QComboBox(parent);
    c->setEditable(false);
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

} // namespace

QWidget *frmOption::buildPage0()
{
    auto *page = named(new QGroupBox(QStringLiteral("運賃データと放送用データ")), "Frame1", 0);
    Frame1.add(0, page);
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
        h2->addStretch();
        Command10.add(i, named(new QPushButton(shellCaptions[i], page), "Command10", i));
        h2->addWidget(Command10(i));
        v->addLayout(h2);
    }
    v->addStretch();
    return page;
}

QWidget *frmOption::buildPage1()
{
    auto *page = named(new QGroupBox(QStringLiteral("パネルと整理券番号表示")), "Frame1", 1);
    Frame1.add(1, page);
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
    const QString states[3] = {QStringLiteral("OFF："), QStringLiteral("ON1："),
                               QStringLiteral("ON2：")};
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
    Combo2 = named(dropDown(Frame3, {}, -1), "Combo2");
    f3->addWidget(Combo2);
    Check2 = named(new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3),
                   "Check2");
    f3->addWidget(Check2);
    left->addWidget(Frame3);
    left->addStretch();
    columns->addLayout(left, 1);

    // Right: the board's panel picture per backlight state.
    auto *panel = new QGroupBox(QStringLiteral("本体パネル"), page);
    auto *pv = column(panel);
    Option3.add(0, named(new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"),
                                          panel),
                         "Option3", 0));
    Option3.add(1, named(new QRadioButton(QStringLiteral("個別に設定する"), panel), "Option3", 1));
    Option3(0)->setChecked(true);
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
    const PanelFrame frames[3] = {{"バックライトOFF時の画像：", 7, 6},
                                  {"ON1の画像：", 3, 2},
                                  {"ON2の画像：", 4, 5}};
    for (int i = 0; i < 3; ++i) {
        auto *f = named(new QGroupBox(QString::fromUtf8(frames[i].caption), panel), "Frame6", i);
        Frame6.add(i, f);
        auto *fv = column(f);
        fv->setContentsMargins(4, 2, 4, 2);
        auto *choice = row();
        Option3.add(frames[i].builtIn,
                    named(new QRadioButton(QStringLiteral("内蔵"), f), "Option3", frames[i].builtIn));
        Option3.add(frames[i].user, named(new QRadioButton(QStringLiteral("ユーザーパネル"), f),
                                          "Option3", frames[i].user));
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
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00)); // 0x00FFFF
    Label12->setPalette(yellow);
    Label5.add(1, named(new QLabel(QStringLiteral(
                                       "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                       "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                       "逆に小さいパネルの場合は左上から表示され、余白部分はグレーに"
                                       "なりますのでご注意ください。"),
                                   page),
                        "Label5", 1));
    v->addWidget(new BarredNote(Label12, Label5(1), page));
    return page;
}

QWidget *frmOption::buildPage2()
{
    auto *page = named(new QGroupBox(QStringLiteral("デジタル部品と情報用数字")), "Frame1", 2);
    Frame1.add(2, page);
    auto *v = column(page);

    auto *upper = new QGroupBox(
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page);
    auto *grid = new QGridLayout(upper);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const QString labels[3] = {QStringLiteral("背景色："), QStringLiteral("未発光時の文字色："),
                               QStringLiteral("発光時の文字色：")};
    const quint32 initial[3] = {0x808080, 0x969696, 0x72D2F8};
    for (int i = 0; i < 3; ++i) {
        Command8.add(i, named(new ColorButton(upper), "Command8", i));
        Command8(i)->setColor(initial[i]);
        grid->addWidget(new QLabel(labels[i], upper), i, 0, Qt::AlignRight);
        grid->addWidget(Command8(i), i, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("プレビュー"), upper), 0, 3, Qt::AlignCenter);
    K_Degit1 = named(new controls::K_Degit(upper), "K_Degit1");
    grid->addWidget(K_Degit1, 1, 3, 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    v->addWidget(upper);

    auto *lower = new QGroupBox(QStringLiteral("情報用数字の設定"), page);
    auto *lv = column(lower);
    lv->setSpacing(4);
    const QString captions[4] = {
        QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。"),
        QStringLiteral("整理券番号を、  　　　　　　コマ目に表示する。"),
        QStringLiteral("系統番号を、  　　　　　　コマ目に表示する。"),
        QStringLiteral("データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。"),
    };
    for (int i = 0; i < 4; ++i)
        Check3.add(i, named(new QCheckBox(captions[i], lower), "Check3", i));
    Check3.add(4, named(new QCheckBox(QStringLiteral("0から数える"), lower), "Check3", 4));
    for (int k = 0; k < 4; ++k)
        Combo4.add(k, named(dropDown(lower, numberItems(24), 0), "Combo4", k));
    Combo4.add(4, named(dropDown(lower, numberItems(150), 0), "Combo4", 4));

    auto *first = row();
    first->addWidget(new BlankRoomRow(Check3(0), {Combo4(0)}, lower));
    first->addWidget(Check3(4));
    first->addStretch();
    lv->addLayout(first);
    lv->addWidget(new BlankRoomRow(Check3(1), {Combo4(1)}, lower));
    lv->addWidget(new BlankRoomRow(Check3(2), {Combo4(2)}, lower));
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

QWidget *frmOption::buildPage3()
{
    auto *page = named(new QGroupBox(QStringLiteral("停名の設定")), "Frame1", 3);
    Frame1.add(3, page);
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
    Combo3 = named(dropDown(name,
                            {QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                             QStringLiteral("漢字はゴシック、それ以外は明朝"),
                             QStringLiteral("漢字は明朝、それ以外はゴシック"),
                             QStringLiteral("英数字はゴシック、それ以外は明朝")},
                            -1),
                   "Combo3");
    g->addWidget(Combo3, 2, 1, 1, 2);
    Check4 = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), name), "Check4");
    g->addWidget(Check4, 3, 1, 1, 2);
    g->setColumnStretch(2, 1);
    v->addWidget(name);

    auto *tsugi = new QGroupBox(
        QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), page);
    auto *t = new QGridLayout(tsugi);
    t->setContentsMargins(6, 4, 6, 4);
    t->setVerticalSpacing(4);
    t->addWidget(new QLabel(QStringLiteral("「次は」表示オプション："), tsugi), 0, 0, Qt::AlignRight);
    Combo6 = named(dropDown(tsugi,
                            {QStringLiteral("「次は」表示なし"),
                             QStringLiteral("「次は」を表示（「は」が小さい）"),
                             QStringLiteral("「次は」を表示（同じ大きさ）")},
                            -1),
                   "Combo6");
    t->addWidget(Combo6, 0, 1, 1, 2);
    Command9.add(2, named(new ColorButton(tsugi), "Command9", 2));
    Command9(2)->setColor(0x00FFFF);
    t->addWidget(new QLabel(QStringLiteral("「次は」の文字色："), tsugi), 1, 0, Qt::AlignRight);
    t->addWidget(Command9(2), 1, 1);
    t->addWidget(new QLabel(QStringLiteral("フォントオプション："), tsugi), 2, 0, Qt::AlignRight);
    Combo5 = named(dropDown(tsugi,
                            {QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                             QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")},
                            -1),
                   "Combo5");
    t->addWidget(Combo5, 2, 1, 1, 2);
    Check5 = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), tsugi), "Check5");
    t->addWidget(Check5, 3, 1, 1, 2);
    t->setColumnStretch(2, 1);
    v->addWidget(tsugi);
    v->addStretch();
    return page;
}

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

QWidget *frmOption::buildPage4()
{
    auto *page = named(new QGroupBox(QStringLiteral(
                           "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）")),
                       "Frame1", 4);
    Frame1.add(4, page);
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
    Option5.add(1, named(new QPushButton(QStringLiteral("送り・戻し時のサウンド..."), page), "Option5", 1));
    Option5.add(0, named(new QPushButton(QStringLiteral("放送前のサウンド..."), page), "Option5", 0));
    auto *pushGroup = new QButtonGroup(this);
    for (int i : {1, 0}) {
        Option5(i)->setCheckable(true);
        pushGroup->addButton(Option5(i));
        switcher->addWidget(Option5(i));
    }
    switcher->addStretch();
    v->addLayout(switcher);

    soundStack = named(new QStackedWidget(page), "Frame2Stack");

    // Frame2(1): the step sound.
    auto *step = named(new QGroupBox(QStringLiteral("送り・戻し時のサウンド")), "Frame2", 1);
    Frame2.add(1, step);
    auto *sv = column(step);
    sv->setContentsMargins(6, 2, 6, 2);
    sv->setSpacing(2);
    auto *stepPlay = new QGroupBox(QStringLiteral("再生方法"), step);
    auto *spv = column(stepPlay);
    spv->setContentsMargins(6, 0, 6, 2);
    spv->setSpacing(0);
    Option6.add(0, named(new QRadioButton(QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                                          stepPlay),
                         "Option6", 0));
    Option6.add(1, named(new QRadioButton(QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"),
                                          stepPlay),
                         "Option6", 1));
    Option6(1)->setChecked(true);
    spv->addWidget(Option6(0));
    spv->addWidget(Option6(1));
    sv->addWidget(stepPlay);
    auto *stepGroup = new QButtonGroup(this);
    Option2.add(0, named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), step), "Option2", 0));
    Option2.add(1, named(new WrapRadioButton(QStringLiteral(
                                                 "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定した"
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
    auto *columnLabel = new QLabel(
        QStringLiteral("運賃データの                        　　　　　　　　　列目                     のデータが、"),
        step);
    auto *columnRow = row();
    columnRow->addSpacing(20);
    columnRow->addWidget(new BlankRoomRow(columnLabel, {Combo1}, step));
    columnRow->addStretch();
    sv->addLayout(columnRow);
    auto *cases = new QGridLayout;
    cases->setContentsMargins(20, 0, 0, 0);
    cases->setVerticalSpacing(1);
    const QString caseLabels[3] = {QStringLiteral("「1」の場合"), QStringLiteral("「2」の場合"),
                                   QStringLiteral("「3」の場合")};
    for (int k = 0; k < 3; ++k) {
        cases->addWidget(new QLabel(caseLabels[k], step), k, 0);
        cases->addWidget(soundRow(8 + k, {}, step), k, 1);
    }
    sv->addLayout(cases);
    sv->addStretch();

    // Frame2(0): the sound before a voice announcement.
    auto *pre = named(new QGroupBox(QStringLiteral(
                          "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。")),
                      "Frame2", 0);
    Frame2.add(0, pre);
    auto *pv = column(pre);
    pv->setContentsMargins(6, 2, 6, 2);
    pv->setSpacing(2);
    auto *prePlay = new QGroupBox(QStringLiteral("再生方法"), pre);
    auto *ppv = column(prePlay);
    ppv->setContentsMargins(6, 0, 6, 2);
    ppv->setSpacing(0);
    Option7.add(0, named(new QRadioButton(QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                                          prePlay),
                         "Option7", 0));
    Option7.add(1, named(new QRadioButton(QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"),
                                          prePlay),
                         "Option7", 1));
    Option7(0)->setChecked(true);
    ppv->addWidget(Option7(0));
    ppv->addWidget(Option7(1));
    pv->addWidget(prePlay);
    auto *preGroup = new QButtonGroup(this);
    Option2.add(2, named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), pre), "Option2", 2));
    Option2.add(3, named(new WrapRadioButton(QStringLiteral(
                                                 "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定した"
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
    for (int k = 0; k < 3; ++k) {
        preCases->addWidget(new QLabel(caseLabels[k], pre), k, 0);
        preCases->addWidget(soundRow(4 + k, {}, pre), k, 1);
    }
    pv->addLayout(preCases);
    pv->addStretch();

    // The stack's page order follows the frame index.
    soundStack->addWidget(pre);
    soundStack->addWidget(step);
    v->addWidget(soundStack, 1);
    v->addWidget(note(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
                                     "あらかじめご了承ください。"),
                      page));
    return page;
}

QWidget *frmOption::buildPage5()
{
    auto *page = named(new QGroupBox(QStringLiteral("整理券プレビュー")), "Frame1", 5);
    Frame1.add(5, page);
    auto *v = column(page);
    chkUseSeiriPrev = named(new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page),
                            "chkUseSeiriPrev");
    v->addWidget(chkUseSeiriPrev);

    Frame10 = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page), "Frame10");
    auto *f10 = column(Frame10);
    f10->addWidget(new QLabel(
        QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
        Frame10));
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
    auto *lists = new QGridLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setVerticalSpacing(1);
    lists->addWidget(new QLabel(QStringLiteral("上記プラグインのプロパティ："), Frame10), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("上記プラグインの特記事項："), Frame10), 0, 1);
    List1 = named(new QListWidget(Frame10), "List1");
    List1->setSortingEnabled(false);
    txtPlginComment = named(new QPlainTextEdit(Frame10), "txtPlginComment");
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtPlginComment->setPalette(grey);
    List1->setFixedHeight(64);
    txtPlginComment->setFixedHeight(64);
    lists->addWidget(List1, 1, 0);
    lists->addWidget(txtPlginComment, 1, 1);
    f10->addLayout(lists);
    v->addWidget(Frame10);

    Frame7 = named(new QGroupBox(QStringLiteral(
                                     "日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
                                 page),
                   "Frame7");
    auto *f7 = column(Frame7);
    f7->setSpacing(2);
    Option4.add(0, named(new QRadioButton(QStringLiteral(
                                              "システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
                                          Frame7),
                         "Option4", 0));
    Option4.add(1, named(new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"),
                                          Frame7),
                         "Option4", 1));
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
    auto *fixed = row();
    fixed->addWidget(Option4(2));
    Label10 = named(new QLabel(Frame7), "Label10");
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setMinimumWidth(90);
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
