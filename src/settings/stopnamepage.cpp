/*
 * Builds the stop-name page from two boxes, reports its choices as colours and modes, and copies
 * them to and from StopNameSettings. Command9 runs across both boxes, 0 and 1 in the first and 2
 * in the second, so its buttons are connected in one loop once both are built. The lists open with
 * nothing selected, and the mode getters pass that state on as -1.
 */
#include "stopnamepage.h"

#include "colorbutton.h"
#include "host/wincolor.h"
#include "optionexchange.h"
#include "optionpickers.h"
#include "pagebuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace settings {

using namespace pages;

StopNamePage::StopNamePage(QStackedWidget *stack, OptionPickers &pickers)
    : OptionPage(stack, 3, QStringLiteral("停名の設定"))
{
    auto *v = column(this);
    v->addWidget(buildNameFrame());
    v->addWidget(buildTsugiwaFrame());
    v->addStretch();
    // The capture refers to the caller's pickers object, not to the parameter, so that object has
    // to live as long as these buttons can be clicked.
    for (int i : Command9.indices())
        connect(Command9(i), &QPushButton::clicked, this, [this, &pickers, i] { pickers.color(Command9(i)); });
}

QWidget *StopNamePage::buildNameFrame()
{
    auto *name = new QGroupBox(QStringLiteral("停名部分の設定"), this);
    auto *g = new QGridLayout(name);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(4);
    Command9.add(0, named(new ColorButton(name), "Command9", 0));
    Command9.add(1, named(new ColorButton(name), "Command9", 1));
    Command9(0)->setColor(0x808080);
    // In Windows order red is the lowest byte: 0x00FFFF has red FF, green FF and blue 00, which is
    // yellow.
    Command9(1)->setColor(0x00FFFF);
    g->addWidget(new QLabel(QStringLiteral("背景色："), name), 0, 0, Qt::AlignRight);
    g->addWidget(Command9(0), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("文字色："), name), 1, 0, Qt::AlignRight);
    g->addWidget(Command9(1), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("フォントオプション："), name), 2, 0, Qt::AlignRight);
    // The order of the entries carries meaning: chimeiFontMode casts the row to FontMode and save
    // stores it through listIndex, so moving an entry changes what a saved number selects.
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
    // Column 2 takes the spare width, so the colour buttons in column 1 do not stretch while the
    // list and check box span both.
    g->setColumnStretch(2, 1);
    return name;
}

QWidget *StopNamePage::buildTsugiwaFrame()
{
    auto *tsugi = new QGroupBox(QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), this);
    auto *t = new QGridLayout(tsugi);
    t->setContentsMargins(6, 4, 6, 4);
    t->setVerticalSpacing(4);
    t->addWidget(new QLabel(QStringLiteral("「次は」表示オプション："), tsugi), 0, 0, Qt::AlignRight);
    Combo6 = named(dropDown(tsugi,
                            {QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                             QStringLiteral("「次は」を表示（同じ大きさ）")},
                            -1),
                   "Combo6");
    t->addWidget(Combo6, 0, 1, 1, 2);
    // Continues the numbering of buildNameFrame; tsugiwaColor, save and restore rely on index 2.
    Command9.add(2, named(new ColorButton(tsugi), "Command9", 2));
    Command9(2)->setColor(0x00FFFF);
    t->addWidget(new QLabel(QStringLiteral("「次は」の文字色："), tsugi), 1, 0, Qt::AlignRight);
    t->addWidget(Command9(2), 1, 1);
    t->addWidget(new QLabel(QStringLiteral("フォントオプション："), tsugi), 2, 0, Qt::AlignRight);
    // The row number becomes a TsugiwaFontMode by a cast, so this order has to match the enum's.
    Combo5 = named(dropDown(tsugi,
                            {QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                             QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")},
                            -1),
                   "Combo5");
    t->addWidget(Combo5, 2, 1, 1, 2);
    Check5 = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), tsugi), "Check5");
    t->addWidget(Check5, 3, 1, 1, 2);
    t->setColumnStretch(2, 1);
    return tsugi;
}

QColor StopNamePage::chimeiBackColor() const
{
    return host::fromWinColor(Command9(0)->color());
}

QColor StopNamePage::chimeiForeColor() const
{
    return host::fromWinColor(Command9(1)->color());
}

// A plain cast: row 2 becomes FontMode(2) and no selection becomes FontMode(-1), which callers
// have to expect.
controls::FontMode StopNamePage::chimeiFontMode() const
{
    return controls::FontMode(Combo3->currentIndex());
}

bool StopNamePage::chimeiBold() const
{
    return Check4->isChecked();
}

controls::TsugiwaMode StopNamePage::tsugiwaMode() const
{
    return controls::TsugiwaMode(Combo6->currentIndex());
}

QColor StopNamePage::tsugiwaColor() const
{
    return host::fromWinColor(Command9(2)->color());
}

controls::TsugiwaFontMode StopNamePage::tsugiwaFontMode() const
{
    return controls::TsugiwaFontMode(Combo5->currentIndex());
}

bool StopNamePage::tsugiwaBold() const
{
    return Check5->isChecked();
}

void StopNamePage::save(StopNameSettings &n) const
{
    n.back = colorOf(Command9(0));
    n.fore = colorOf(Command9(1));
    n.fontMode = listIndex(Combo3);
    n.bold = checkState(Check4);
    n.tsugiwaMode = listIndex(Combo6);
    n.tsugiwaColor = colorOf(Command9(2));
    n.tsugiwaFontMode = listIndex(Combo5);
    n.tsugiwaBold = checkState(Check5);
}

// Hands each of the eight settings back to the control save read it from; the two functions have
// to change together.
void StopNamePage::restore(Restore &r, const StopNameSettings &n)
{
    r.color(Command9(0), n.back);
    r.color(Command9(1), n.fore);
    r.list(Combo3, n.fontMode);
    r.check(Check4, n.bold);
    r.list(Combo6, n.tsugiwaMode);
    r.color(Command9(2), n.tsugiwaColor);
    r.list(Combo5, n.tsugiwaFontMode);
    r.check(Check5, n.tsugiwaBold);
}

} // namespace settings
