/*
 * Builds the sound page, answers questions about its state and carries it to and from
 * SoundSettings. The sound fields share one numbering: 0 and 1 are the fixed sounds, 3 to 6 belong
 * to the frame before an announcement, 7 to 10 to the step frame, and 2 has no row. Option2 is
 * split too, 0 and 1 for stepping, 2 and 3 for announcements. The builders fill these arrays
 * before the signals are connected. save and restore repeat the numbers by hand, so a new row has
 * to be entered in both.
 */
#include "soundpage.h"

#include "blankroomrow.h"
#include "optionexchange.h"
#include "optionpickers.h"
#include "optiontexts.h"
#include "pagebuilders.h"
#include "wrapbuttons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

namespace settings {

using namespace pages;

SoundPage::SoundPage(QStackedWidget *stack, OptionPickers &pickers)
    : OptionPage(stack, 4, QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）")),
      m_pickers(pickers)
{
    auto *v = column(this);
    v->addLayout(buildFixedSounds());
    v->addLayout(buildFrameSwitch());
    v->addWidget(buildFrames(), 1);
    v->addWidget(note(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
                                     "あらかじめご了承ください。"),
                      this));

    for (int i : {0, 1})
        connect(Option5(i), &QPushButton::toggled, this, [this, i](bool on) {
            // toggled also reports the button being released; ignoring that leaves one frame
            // change per switch, made by the newly pressed button.
            if (on)
                showSoundFrame(i);
        });
    // Checked after the connection, so the handler runs for index 1 as well; the step frame is
    // already in front from buildFrames, and button and frame agree from the start.
    Option5(1)->setChecked(true);
    connectPickers();
}

// Puts a field and its "..." button into their arrays under one index, which is how a click on
// button i finds field i.
QWidget *SoundPage::soundRow(int index, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = row();
    w->setLayout(h);
    txtSelectSound.add(index, named(new QLineEdit(w), "txtSelectSound", index));
    cmdSelectSound.add(index, named(ellipsisButton(w), "cmdSelectSound", index));
    h->addWidget(txtSelectSound(index), 1);
    h->addWidget(cmdSelectSound(index));
    return w;
}

// The sounds of route setting and of reset.
QLayout *SoundPage::buildFixedSounds()
{
    auto *top = new QGridLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setVerticalSpacing(2);
    top->addWidget(new QLabel(QStringLiteral("系統設定時のサウンド："), this), 0, 0);
    top->addWidget(soundRow(0, this), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("リセット時のサウンド："), this), 1, 0);
    top->addWidget(soundRow(1, this), 1, 1);
    return top;
}

// The two push-style options that bring one of the two frames to the front.
QLayout *SoundPage::buildFrameSwitch()
{
    auto *switcher = row();
    Option5.add(1, named(new QPushButton(QStringLiteral("送り・戻し時のサウンド..."), this), "Option5", 1));
    Option5.add(0, named(new QPushButton(QStringLiteral("放送前のサウンド..."), this), "Option5", 0));
    // The group is exclusive by Qt's default, so pressing one button releases the other and the
    // two act like tabs.
    auto *pushGroup = new QButtonGroup(this);
    // Index 1 comes first, which places the step button on the left although its number is higher.
    for (int i : {1, 0}) {
        Option5(i)->setCheckable(true);
        pushGroup->addButton(Option5(i));
        switcher->addWidget(Option5(i));
    }
    switcher->addStretch();
    return switcher;
}

QWidget *SoundPage::buildFrames()
{
    soundStack = named(new QStackedWidget(this), "Frame2Stack");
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
    buildStepFrame(step);
    buildPreFrame(pre);
    return soundStack;
}

// Frame2(1): the sound at every step, or by a column of the fare data.
void SoundPage::buildStepFrame(QGroupBox *step)
{
    auto *sv = column(step);
    sv->setContentsMargins(6, 2, 6, 2);
    sv->setSpacing(2);
    sv->addWidget(playFrame(step, Option6, "Option6",
                            QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                            QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)")));
    // Stepping starts with playing along, index 1, whereas the announcement frame starts with
    // index 0.
    Option6(1)->setChecked(true);
    // Option2(0) goes with field 7; Option2(1) hands the choice to fields 8 to 10, added below.
    chooseRows(sv, step, 0, 7,
               QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定した"
                              "サウンドを鳴らす（指定した列のデータの内容が1～3以外の場合は"
                              "サウンドは鳴りません）"));
    Combo1 = named(dropDown(step, numberItems(150), 0), "Combo1");
    auto *columnLabel = new QLabel(
        QStringLiteral("運賃データの                        　　　　　　　　　列目                     のデータが、"),
        step);
    auto *columnRow = row();
    columnRow->addSpacing(20);
    columnRow->addWidget(new BlankRoomRow(columnLabel, {Combo1}, step));
    columnRow->addStretch();
    sv->addLayout(columnRow);
    sv->addLayout(flagSounds(step, 8));
    sv->addStretch();
}

// Frame2(0): the sound before a voice announcement, always or by its flag.
void SoundPage::buildPreFrame(QGroupBox *pre)
{
    auto *pv = column(pre);
    pv->setContentsMargins(6, 2, 6, 2);
    pv->setSpacing(2);
    pv->addWidget(playFrame(pre, Option7, "Option7", QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                            QStringLiteral("非同期再生(サウンドを再生しながら放送開始)")));
    Option7(0)->setChecked(true);
    // Same pattern as the step frame with other numbers: Option2(2) plays field 3, Option2(3)
    // chooses among fields 4 to 6.
    chooseRows(pv, pre, 2, 3,
               QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定した"
                              "サウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは"
                              "鳴りません）"));
    pv->addLayout(flagSounds(pre, 4));
    pv->addStretch();
}

// "再生方法": play to the end first (options(0)) or play along (options(1)).
QGroupBox *SoundPage::playFrame(QWidget *frame, ControlArray<QRadioButton> &options, const char *name,
                                const QString &sync, const QString &async)
{
    // The box is the parent of both radio buttons, and Qt makes sibling radio buttons exclude one
    // another, so this pair needs no button group and stays independent of the Option2 buttons in
    // the surrounding frame.
    auto *play = new QGroupBox(QStringLiteral("再生方法"), frame);
    auto *v = column(play);
    v->setContentsMargins(6, 0, 6, 2);
    v->setSpacing(0);
    options.add(0, named(new QRadioButton(sync, play), name, 0));
    options.add(1, named(new QRadioButton(async, play), name, 1));
    v->addWidget(options(0));
    v->addWidget(options(1));
    return play;
}

// Option2(always) plays txtSelectSound(alwaysSound) every time, selected at
// first; Option2(always + 1) chooses by the data.
void SoundPage::chooseRows(QVBoxLayout *v, QWidget *frame, int always, int alwaysSound, const QString &byData)
{
    // A new group per call keeps the pairs apart: choosing Option2(3) releases Option2(2) and
    // leaves Option2(0) and Option2(1) as they were.
    auto *group = new QButtonGroup(this);
    Option2.add(always,
                named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), frame), "Option2", always));
    Option2.add(always + 1, named(new WrapRadioButton(byData, frame), "Option2", always + 1));
    Option2(always)->setChecked(true);
    group->addButton(Option2(always));
    group->addButton(Option2(always + 1));
    auto *alwaysRow = row();
    alwaysRow->addWidget(Option2(always));
    alwaysRow->addWidget(soundRow(alwaysSound, frame), 1);
    v->addLayout(alwaysRow);
    v->addWidget(Option2(always + 1));
}

// The sounds for the values 1, 2 and 3: txtSelectSound(firstSound …).
QGridLayout *SoundPage::flagSounds(QWidget *frame, int firstSound)
{
    const QString caseLabels[3] = {QStringLiteral("「1」の場合"), QStringLiteral("「2」の場合"),
                                   QStringLiteral("「3」の場合")};
    auto *cases = new QGridLayout;
    cases->setContentsMargins(20, 0, 0, 0);
    cases->setVerticalSpacing(1);
    // Row k serves value k + 1: with firstSound 8, value 1 uses field 8 and value 3 uses field 10.
    for (int k = 0; k < 3; ++k) {
        cases->addWidget(new QLabel(caseLabels[k], frame), k, 0);
        cases->addWidget(soundRow(firstSound + k, frame), k, 1);
    }
    return cases;
}

void SoundPage::connectPickers()
{
    // Walking the stored indices rather than counting from 0 passes over the gap at 2. The lambda
    // copies i, so each button keeps its own number.
    for (int i : cmdSelectSound.indices())
        connect(cmdSelectSound(i), &QPushButton::clicked, this, [this, i] { cmdSelectSound_Click(i); });
    for (int i : txtSelectSound.indices())
        m_pickers.keepToCp932(txtSelectSound(i));
    // textChanged, unlike textEdited, also fires when code sets the text, so a path put in by the
    // program is announced like a typed one.
    for (int i : txtSelectSound.indices())
        connect(txtSelectSound(i), &QLineEdit::textChanged, this, &SoundPage::soundFileChanged);
}

void SoundPage::cmdSelectSound_Click(int index)
{
    m_pickers.putPath(txtSelectSound(index), m_pickers.file(soundFilter(), QStringLiteral("サウンドの選択")));
}

void SoundPage::showSoundFrame(int index)
{
    soundStack->setCurrentWidget(Frame2(index));
}

QString SoundPage::soundFile(int index) const
{
    // An index without a row gives a null pointer, answered with the same empty string as a blank
    // field.
    const QLineEdit *field = txtSelectSound(index);
    return field ? field->text() : QString();
}

// False means the sound is chosen by column, as Option2(1) is the other half of the exclusive
// pair.
bool SoundPage::stepSoundAlways() const
{
    return Option2(0)->isChecked();
}

// The list counts from 0: row 0 gives 1, row 149 gives 150, and no selection, -1, gives 0.
int SoundPage::stepSoundColumn() const
{
    return Combo1->currentIndex() + 1;
}

bool SoundPage::stepSoundSync() const
{
    return Option6(0)->isChecked();
}

bool SoundPage::preAnnounceSoundAlways() const
{
    return Option2(2)->isChecked();
}

bool SoundPage::preAnnounceSoundSync() const
{
    return Option7(0)->isChecked();
}

// Both halves of an option pair are stored, so the settings hold two states where the getters
// above return one bool.
void SoundPage::save(SoundSettings &s) const
{
    s.routeSound = bytesOf(txtSelectSound(0));
    s.resetSound = bytesOf(txtSelectSound(1));
    s.stepAlways = optionState(Option2(0));
    s.stepByColumn = optionState(Option2(1));
    s.stepSync = optionState(Option6(0));
    s.stepAsync = optionState(Option6(1));
    s.stepFile = bytesOf(txtSelectSound(7));
    s.stepColumn = listIndex(Combo1);
    // Entry i belongs to flag value i + 1: value 2 is entry 1, read from field 9.
    for (int i = 0; i < 3; ++i)
        s.stepByFlag[size_t(i)] = bytesOf(txtSelectSound(8 + i));
    s.preAlways = optionState(Option2(2));
    s.preByFlag = optionState(Option2(3));
    s.preSync = optionState(Option7(0));
    s.preAsync = optionState(Option7(1));
    s.preFile = bytesOf(txtSelectSound(3));
    for (int i = 0; i < 3; ++i)
        s.preFlagFile[size_t(i)] = bytesOf(txtSelectSound(4 + i));
}

// Pairs every setting with the control save took it from; a swapped number here would load one
// sound into another's field without any error.
void SoundPage::restore(Restore &r, const SoundSettings &s)
{
    r.text(txtSelectSound(0), s.routeSound);
    r.text(txtSelectSound(1), s.resetSound);
    r.option(Option6(0), s.stepSync);
    r.option(Option6(1), s.stepAsync);
    r.option(Option2(0), s.stepAlways);
    r.option(Option2(1), s.stepByColumn);
    r.text(txtSelectSound(7), s.stepFile);
    r.list(Combo1, s.stepColumn);
    for (int i = 0; i < 3; ++i)
        r.text(txtSelectSound(8 + i), s.stepByFlag[size_t(i)]);
    r.option(Option7(0), s.preSync);
    r.option(Option7(1), s.preAsync);
    r.option(Option2(2), s.preAlways);
    r.option(Option2(3), s.preByFlag);
    r.text(txtSelectSound(3), s.preFile);
    for (int i = 0; i < 3; ++i)
        r.text(txtSelectSound(4 + i), s.preFlagFile[size_t(i)]);
}

} // namespace settings
