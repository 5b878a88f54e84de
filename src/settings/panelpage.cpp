/*
 * Builds the panel page and moves its state between the widgets, the typed getters and setters,
 * and PanelSettings. The constructor first creates the controls column by column, then fills the
 * numbering list, connects signals and finally runs the two enabling rules once. That order
 * matters, because the rules and connections use the controls the builders assign. Afterwards the
 * widgets are the only store of the page's state: getters and save() read them, setters and
 * restore() write them, and the resulting toggled() signals keep the frames' enabling in step.
 */
#include "panelpage.h"

#include "barrednote.h"
#include "board/boardview.h"
#include "boardviewbox.h"
#include "colorbutton.h"
#include "foldingframes.h"
#include "host/wincolor.h"
#include "optionexchange.h"
#include "optionpickers.h"
#include "optiontexts.h"
#include "pagebuilders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace settings {

using namespace pages;

namespace {

// Per backlight state: the picture frame's caption and the indices of its
// "内蔵" and "ユーザーパネル" options.
struct PictureFrame
{
    const char *caption;
    int builtIn;
    int user;
};
// Ordered by backlight state: OFF, ON1, ON2. The option indices follow no formula, as the built-in
// option comes after the user one for the first two states and before it for the third. save() and
// restore() repeat these indices as literals and must be changed together with this table.
const PictureFrame pictureFrames[3] = {
    {"バックライトOFF時の画像：", 7, 6}, {"ON1の画像：", 3, 2}, {"ON2の画像：", 4, 5}};

} // namespace

PanelPage::PanelPage(QStackedWidget *stack, OptionPickers &pickers, FoldingFrames &folds)
    : OptionPage(stack, 1, QStringLiteral("パネルと整理券番号表示")), m_pickers(pickers), m_folds(folds)
{
    auto *v = column(this);
    auto *columns = row();
    columns->setSpacing(8);
    columns->addLayout(buildLabelColumn(), 1);
    columns->addWidget(buildPanelFrame(), 1);
    v->addLayout(columns, 1);
    v->addWidget(buildPanelNote());

    // Combo2 exists only once buildLabelColumn() has run.
    AddComboItem();
    connectPickers();
    connect(Check1, &QCheckBox::toggled, this, &PanelPage::check1Rule);
    // One change of choice toggles two options and can run the rule twice; it reads the current
    // state each time, so the repeat sets the same values.
    for (int i : Option3.indices())
        connect(Option3(i), &QRadioButton::toggled, this, &PanelPage::option3Rule);
    // The initial setChecked() calls came before the connections, so the rules have to be run by
    // hand to match the frames to the starting choices.
    check1Rule();
    option3Rule();
}

// Left: the ticket-number labels and the board's view.
QVBoxLayout *PanelPage::buildLabelColumn()
{
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    Check1 = named(new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), this), "Check1");
    Check1->setChecked(true);
    left->addWidget(Check1);
    Frame3 = named(new QGroupBox(this), "Frame3");
    auto *f3 = column(Frame3);
    Label15 = named(note(QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には"
                                        "上記チェックをOFFにしてください。"),
                         Frame3),
                    "Label15");
    f3->addWidget(Label15);
    f3->addWidget(new QLabel(QStringLiteral("整理券番号のバックライトカラー(文字色)"), Frame3));
    auto *colours = row();
    const QString states[3] = {QStringLiteral("OFF："), QStringLiteral("ON1："), QStringLiteral("ON2：")};
    // Values in 0x00BBGGRR form, so these are a darker green for OFF and a brighter one for both
    // ON states.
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
    // Starts empty with nothing selected; AddComboItem() fills it.
    Combo2 = named(dropDown(Frame3, {}, -1), "Combo2");
    f3->addWidget(Combo2);
    Check2 = named(new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3), "Check2");
    f3->addWidget(Check2);
    left->addWidget(Frame3);
    m_boardView = new BoardViewBox(this, m_pickers);
    left->addWidget(m_boardView);
    left->addStretch();
    return left;
}

// Right: the board's panel picture per backlight state.
QWidget *PanelPage::buildPanelFrame()
{
    auto *panel = new QGroupBox(QStringLiteral("本体パネル"), this);
    auto *pv = column(panel);
    Option3.add(0,
                named(new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), panel), "Option3", 0));
    Option3.add(1, named(new QRadioButton(QStringLiteral("個別に設定する"), panel), "Option3", 1));
    Option3(0)->setChecked(true);
    // Holds only the two master options. Each picture frame has a group of its own, so choosing
    // there leaves the master choice alone. setOptionChecked() also looks for such a group when it
    // has to clear an option.
    auto *master = new QButtonGroup(this);
    master->addButton(Option3(0));
    master->addButton(Option3(1));
    pv->addWidget(Option3(0));
    pv->addWidget(Option3(1));
    for (int i = 0; i < 3; ++i)
        pv->addWidget(buildPictureFrame(panel, i));
    pv->addStretch();
    return panel;
}

// The frame, path field and button use the state i as their index, while the two options take
// theirs from pictureFrames: state 0 gets Frame6(0) with Option3(7) and Option3(6).
QWidget *PanelPage::buildPictureFrame(QWidget *panel, int i)
{
    const PictureFrame &frame = pictureFrames[i];
    auto *f = named(new QGroupBox(QString::fromUtf8(frame.caption), panel), "Frame6", i);
    Frame6.add(i, f);
    auto *fv = column(f);
    // Tighter than the margins column() sets, as three of these frames stand above each other.
    fv->setContentsMargins(4, 2, 4, 2);
    auto *choice = row();
    Option3.add(frame.builtIn, named(new QRadioButton(QStringLiteral("内蔵"), f), "Option3", frame.builtIn));
    Option3.add(frame.user, named(new QRadioButton(QStringLiteral("ユーザーパネル"), f), "Option3", frame.user));
    Option3(frame.builtIn)->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(Option3(frame.builtIn));
    group->addButton(Option3(frame.user));
    choice->addWidget(Option3(frame.builtIn));
    choice->addWidget(Option3(frame.user));
    choice->addStretch();
    fv->addLayout(choice);
    auto *path = row();
    txtSelectPanel.add(i, named(new QLineEdit(f), "txtSelectPanel", i));
    Command6.add(i, named(ellipsisButton(f), "Command6", i));
    path->addWidget(txtSelectPanel(i));
    path->addWidget(Command6(i));
    fv->addLayout(path);
    return f;
}

// Below both columns: the note on user panels, a yellow bar behind its first line.
QWidget *PanelPage::buildPanelNote()
{
    Label12 = named(new QLabel(this), "Label12");
    QPalette yellow = Label12->palette();
    // BarredNote lets the bar fill itself with its Window colour, so the yellow has to go into
    // that role.
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00)); // 0x00FFFF
    Label12->setPalette(yellow);
    Label5.add(1,
               named(new QLabel(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                               "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                               "逆に小さいパネルの場合は左上から表示され、余白部分はグレーに"
                                               "なりますのでご注意ください。"),
                                this),
                     "Label5", 1));
    // Both labels become children of the BarredNote, so their parent given above is only
    // temporary.
    return new BarredNote(Label12, Label5(1), this);
}

void PanelPage::connectPickers()
{
    for (int i : Command6.indices())
        connect(Command6(i), &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    for (int i : Command5.indices())
        connect(Command5(i), &QPushButton::clicked, this, [this, i] { m_pickers.color(Command5(i)); });
    // The fields are still empty here, so the text to fall back on starts empty; texts set later
    // reach it through textChanged.
    for (int i : txtSelectPanel.indices())
        m_pickers.keepToCp932(txtSelectPanel(i));
}

void PanelPage::Command6_Click(int index)
{
    // A cancelled chooser returns an empty path, which putPath() drops, so the field keeps its
    // text.
    m_pickers.putPath(txtSelectPanel(index), m_pickers.file(panelPictureFilter(), QStringLiteral("パネル画像の選択")));
}

void PanelPage::AddComboItem()
{
    Combo2->clear();
    Combo2->addItems(seirikenModeRows());
    Combo2->setCurrentIndex(0);
}

void PanelPage::check1Rule()
{
    // Disabling the frame disables the colours, numbering list and zero check box inside it, but
    // their values stay and are still saved.
    Frame3->setEnabled(Check1->isChecked());
}

void PanelPage::option3Rule()
{
    // Reads Option3(0) alone. With neither master option selected the frames are enabled too,
    // although individualPanels(), which reads Option3(1), is then false.
    const bool individual = !Option3(0)->isChecked();
    for (int i = 0; i < 3; ++i) {
        Frame6(i)->setEnabled(individual);
        m_folds.unfold(Frame6(i), individual);
    }
}

bool PanelPage::showSeiriLabels() const
{
    return Check1->isChecked();
}

int PanelPage::seiriNumMode() const
{
    return Combo2->currentIndex();
}

bool PanelPage::seiriZeroPad() const
{
    return Check2->isChecked();
}

QColor PanelPage::seiriLabelColor(int backlight) const
{
    const ColorButton *b = Command5(backlight);
    // If there is no button for this state, the colour value 0, black, is used.
    return host::fromWinColor(b ? b->color() : 0);
}

bool PanelPage::individualPanels() const
{
    return Option3(1)->isChecked();
}

// Tells only which option of the frame is selected. The choice stays while Option3(0) disables the
// frames, so whether it applies also depends on individualPanels().
bool PanelPage::userPanelChosen(int backlight) const
{
    // The index goes straight into the plain array pictureFrames, which has no check of its own.
    // For 0 the answer comes from Option3(6).
    if (backlight < 0 || backlight > 2)
        return false;
    return Option3(pictureFrames[backlight].user)->isChecked();
}

QString PanelPage::userPanelPath(int backlight) const
{
    const QLineEdit *field = txtSelectPanel(backlight);
    // A state without a field gives an empty path, the same answer as an empty field.
    return field ? field->text() : QString();
}

board::BoardView PanelPage::boardViewChoice() const
{
    return m_boardView->choice();
}

void PanelPage::setShowSeiriLabels(bool shown)
{
    // A real change emits toggled(), which runs check1Rule(); setting the same value again does
    // nothing.
    Check1->setChecked(shown);
}

void PanelPage::setSeiriLabelColor(int backlight, const QColor &color)
{
    // A state without a button is ignored.
    if (ColorButton *b = Command5(backlight))
        b->setColor(host::toWinColor(color));
}

void PanelPage::setBoardViewChoice(const board::BoardView &view)
{
    m_boardView->setChoice(view);
}

// Saves each option as a flag of its own instead of one choice per group, so a group with nothing
// selected can be stored. The board's view is not part of this; it goes through boardViewChoice().
void PanelPage::save(PanelSettings &p) const
{
    p.showLabels = checkState(Check1);
    for (int i = 0; i < 3; ++i)
        p.labelColor[size_t(i)] = colorOf(Command5(i));
    p.numberingMode = listIndex(Combo2);
    p.zeroPad = checkState(Check2);
    p.builtinAuto = optionState(Option3(0));
    p.individual = optionState(Option3(1));
    // Flags are named by state while the options go by index: OFF is 7 and 6, ON1 is 3 and 2, ON2
    // is 4 and 5, as in pictureFrames.
    p.offBuiltin = optionState(Option3(7));
    p.offUser = optionState(Option3(6));
    p.on1Builtin = optionState(Option3(3));
    p.on1User = optionState(Option3(2));
    p.on2Builtin = optionState(Option3(4));
    p.on2User = optionState(Option3(5));
    for (int i = 0; i < 3; ++i)
        p.panelFile[size_t(i)] = bytesOf(txtSelectPanel(i));
}

// The counterpart of save(): a field added to one needs the same widget in the other. The board's
// view comes separately through setBoardViewChoice().
void PanelPage::restore(Restore &r, const PanelSettings &p)
{
    r.check(Check1, p.showLabels);
    for (int i = 0; i < 3; ++i)
        r.color(Command5(i), p.labelColor[size_t(i)]);
    r.list(Combo2, p.numberingMode);
    r.check(Check2, p.zeroPad);
    r.option(Option3(0), p.builtinAuto);
    r.option(Option3(1), p.individual);
    // The same pairing of flags and indices as in save(); a mismatch would swap pictures between
    // states on loading.
    r.option(Option3(7), p.offBuiltin);
    r.option(Option3(6), p.offUser);
    r.option(Option3(3), p.on1Builtin);
    r.option(Option3(2), p.on1User);
    r.option(Option3(4), p.on2Builtin);
    r.option(Option3(5), p.on2User);
    for (int i = 0; i < 3; ++i)
        r.text(txtSelectPanel(i), p.panelFile[size_t(i)]);
}

} // namespace settings
