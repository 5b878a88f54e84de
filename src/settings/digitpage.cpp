/*
 * Builds the page for the digit colours and the information digits, and moves its choices to and
 * from DigitSettings. Three colour buttons feed both the preview and the colour getters, while
 * four check boxes each switch the lists that belong to them. The controls are addressed by index,
 * and the same index must mean the same setting in the builders, check3Rule, save and restore.
 */
#include "digitpage.h"

#include "blankroomrow.h"
#include "colorbutton.h"
#include "controls/kdegit.h"
#include "host/wincolor.h"
#include "optionexchange.h"
#include "optionpickers.h"
#include "optiontexts.h"
#include "pagebuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace settings {

using namespace pages;

DigitPage::DigitPage(QStackedWidget *stack, OptionPickers &pickers)
    : OptionPage(stack, 2, QStringLiteral("デジタル部品と情報用数字")), m_pickers(pickers)
{
    // The frames come first: they create the preview, buttons, check boxes and lists that the rest
    // of the constructor uses.
    auto *v = column(this);
    v->addWidget(buildColorFrame());
    v->addWidget(buildInformationFrame(), 1);

    // The preview's size class and its figures.
    K_Degit1->setDegitSize(0);
    K_Degit1->setUserSet(false);
    K_Degit1->setValue(controls::Value(QStringLiteral("123")));
    connectPickers();
    for (int i = 0; i < 4; ++i)
        connect(Check3(i), &QCheckBox::toggled, this, [this, i] { check3Rule(i); });
    // Sets the first enabled state, as no box has been toggled yet.
    for (int i = 0; i < 4; ++i)
        check3Rule(i);
}

QWidget *DigitPage::buildColorFrame()
{
    auto *upper =
        new QGroupBox(QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), this);
    auto *grid = new QGridLayout(upper);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const QString labels[3] = {QStringLiteral("背景色："), QStringLiteral("未発光時の文字色："),
                               QStringLiteral("発光時の文字色：")};
    // Blue comes first in these values: 0x72D2F8 is red F8, green D2, blue 72. The order is
    // background, unlit, lit, as in `labels`, and updatePreviewColors relies on it.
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
    return upper;
}

QWidget *DigitPage::buildInformationFrame()
{
    auto *lower = new QGroupBox(QStringLiteral("情報用数字の設定"), this);
    auto *lv = column(lower);
    lv->setSpacing(4);
    // The blanks are not mere spacing: BlankRoomRow puts the lists over them, so their number sets
    // the width of each list, and the last caption needs two separate runs.
    const QString captions[4] = {
        QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。"),
        QStringLiteral("整理券番号を、  　　　　　　コマ目に表示する。"),
        QStringLiteral("系統番号を、  　　　　　　コマ目に表示する。"),
        QStringLiteral("データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。"),
    };
    for (int i = 0; i < 4; ++i)
        Check3.add(i, named(new QCheckBox(captions[i], lower), "Check3", i));
    // Not a switch of its own but an addition to Check3(0), which enables it; it therefore has no
    // case in check3Rule.
    Check3.add(4, named(new QCheckBox(QStringLiteral("0から数える"), lower), "Check3", 4));
    for (int k = 0; k < 4; ++k)
        Combo4.add(k, named(dropDown(lower, numberItems(24), 0), "Combo4", k));
    // Lists 0 to 3 choose one of 24 cells, but this one chooses one of the 150 data columns.
    Combo4.add(4, named(dropDown(lower, numberItems(150), 0), "Combo4", 4));

    auto *first = row();
    first->addWidget(new BlankRoomRow(Check3(0), {Combo4(0)}, lower));
    first->addWidget(Check3(4));
    first->addStretch();
    lv->addLayout(first);
    lv->addWidget(new BlankRoomRow(Check3(1), {Combo4(1)}, lower));
    lv->addWidget(new BlankRoomRow(Check3(2), {Combo4(2)}, lower));
    // The order follows the blanks in the caption and not the indices: the data column comes
    // first, then the cell.
    lv->addWidget(new BlankRoomRow(Check3(3), {Combo4(4), Combo4(3)}, lower));
    Label7 = named(note(QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして"
                                       "設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                        lower),
                   "Label7");
    lv->addSpacing(4);
    lv->addWidget(Label7);
    return lower;
}

void DigitPage::connectPickers()
{
    for (int i : Command8.indices())
        connect(Command8(i), &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
}

void DigitPage::Command8_Click(int index)
{
    // The picker is given the button itself, and the preview then reads the colours back from the
    // buttons.
    m_pickers.color(Command8(index));
    // Also after a cancel: the preview always shows the three buttons.
    updatePreviewColors();
}

void DigitPage::updatePreviewColors()
{
    K_Degit1->setBackColor(host::fromWinColor(Command8(0)->color()));
    K_Degit1->setBaseForeColor(host::fromWinColor(Command8(1)->color()));
    K_Degit1->setDegitForeColor(host::fromWinColor(Command8(2)->color()));
}

// Only enables or disables: a list that is switched off keeps its selection, which save still
// stores.
void DigitPage::check3Rule(int index)
{
    const bool on = Check3(index)->isChecked();
    switch (index) {
    case 0:
        Combo4(0)->setEnabled(on);
        Check3(4)->setEnabled(on);
        break;
    case 1:
        Combo4(1)->setEnabled(on);
        break;
    case 2:
        Combo4(2)->setEnabled(on);
        break;
    case 3:
        Combo4(3)->setEnabled(on);
        Combo4(4)->setEnabled(on);
        break;
    default:
        break;
    }
}

// This and the next two getters read the buttons directly, so they give the colours now on the
// page, whether saved or not.
QColor DigitPage::digitBackColor() const
{
    return host::fromWinColor(Command8(0)->color());
}

QColor DigitPage::digitBaseForeColor() const
{
    return host::fromWinColor(Command8(1)->color());
}

QColor DigitPage::digitForeColor() const
{
    return host::fromWinColor(Command8(2)->color());
}

// Cells and columns are counted from 1 here: the first entry, index 0, gives 1, and a list with
// nothing selected (-1) gives 0.
InformationDigits DigitPage::informationDigitChoices() const
{
    InformationDigits d;
    d.rowNumberOn = Check3(0)->isChecked();
    d.rowNumberCell = Combo4(0)->currentIndex() + 1;
    d.rowNumberFromZero = Check3(4)->isChecked();
    d.seiriNumOn = Check3(1)->isChecked();
    d.seiriNumCell = Combo4(1)->currentIndex() + 1;
    d.routeNoOn = Check3(2)->isChecked();
    d.routeNoCell = Combo4(2)->currentIndex() + 1;
    d.columnOn = Check3(3)->isChecked();
    d.column = Combo4(4)->currentIndex() + 1;
    d.columnCell = Combo4(3)->currentIndex() + 1;
    return d;
}

void DigitPage::save(DigitSettings &d) const
{
    d.back = colorOf(Command8(0));
    d.unlit = colorOf(Command8(1));
    d.lit = colorOf(Command8(2));
    d.rowNumberOn = checkState(Check3(0));
    d.rowNumberCell = listIndex(Combo4(0));
    d.rowNumberFromZero = checkState(Check3(4));
    d.seiriNumOn = checkState(Check3(1));
    d.seiriNumCell = listIndex(Combo4(1));
    d.routeNoOn = checkState(Check3(2));
    d.routeNoCell = listIndex(Combo4(2));
    d.columnOn = checkState(Check3(3));
    // Combo4(4) is the data column and Combo4(3) the cell it is shown in; restore must keep the
    // same pairing.
    d.column = listIndex(Combo4(4));
    d.columnCell = listIndex(Combo4(3));
}

void DigitPage::restore(Restore &r, const DigitSettings &d)
{
    r.color(Command8(0), d.back);
    r.color(Command8(1), d.unlit);
    r.color(Command8(2), d.lit);
    r.check(Check3(0), d.rowNumberOn);
    r.list(Combo4(0), d.rowNumberCell);
    r.check(Check3(4), d.rowNumberFromZero);
    r.check(Check3(1), d.seiriNumOn);
    r.list(Combo4(1), d.seiriNumCell);
    r.check(Check3(2), d.routeNoOn);
    r.list(Combo4(2), d.routeNoCell);
    r.check(Check3(3), d.columnOn);
    r.list(Combo4(4), d.column);
    r.list(Combo4(3), d.columnCell);
    // Handed over after the three colours, because the preview takes its colours from the buttons.
    r.step([this] { updatePreviewColors(); });
}

} // namespace settings
