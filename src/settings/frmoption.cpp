#include "frmoption.h"

#include "host/datechooser.h"
#include "host/fonts.h"
#include "host/messagebox.h"
#include "host/palette.h"
#include "host/shell.h"
#include "host/wincolor.h"
#include "optiontexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace settings {

frmOption::frmOption(host::MessageBoxService &boxes, host::ChooserService &choosers, host::ShellService &shell,
                     QWidget *parent)
    : QDialog(parent), m_boxes(boxes), m_choosers(choosers), m_shell(shell)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // A fixed dialog frame with a caption only: no close, minimise or
    // maximise box. As an owned dialog it stays out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(host::desktopFont());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    grey.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    host::dimDisabledText(grey);
    setPalette(grey);
    setAutoFillBackground(true);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    // The page buttons, 1250 × 833 twips each, one above the other.
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    const QString captions[6] = {QStringLiteral("運賃データと　放送用データ"),
                                 QStringLiteral("パネルと整理券番号表示"),
                                 QStringLiteral("デジタル部品と情報用数字"),
                                 QStringLiteral("停名の設定"),
                                 QStringLiteral("サウンド"),
                                 QStringLiteral("　　整理券　　　プレビュー")};
    auto *pageGroup = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto *b = new WrapPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        b->setFixedSize(1250 / 15, 833 / 15);
        Option1.add(i, b);
        pageGroup->addButton(b);
        buttons->addWidget(b);
        connect(b, &QAbstractButton::toggled, this, [this, i](bool on) {
            if (on)
                showPage(i);
        });
    }
    buttons->addStretch();
    outer->addLayout(buttons);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    pageStack = new QStackedWidget(this);
    pageStack->setObjectName(QStringLiteral("Frame1Stack"));
    pageStack->setMinimumSize(8000 / 15, 5000 / 15);
    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildPage5();
    right->addWidget(pageStack, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Command4 = new QPushButton(QStringLiteral("OK"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setMinimumWidth(90);
    bottom->addWidget(Command4);
    right->addLayout(bottom);
    outer->addLayout(right, 1);

    // Creation: the preview's size class, the lists, today's date.
    K_Degit1->setDegitSize(0);
    K_Degit1->setUserSet(false);
    K_Degit1->setValue(controls::Value(QStringLiteral("123")));
    AddComboItem();
    Label10->setText(formatFixedDate(host::systemTimeFromDate(QDate::currentDate())));

    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);
    connect(Check1, &QCheckBox::toggled, this, &frmOption::check1Rule);
    for (int i : Option3.indices())
        connect(Option3(i), &QRadioButton::toggled, this, &frmOption::option3Rule);
    for (int i = 0; i < 4; ++i)
        connect(Check3(i), &QCheckBox::toggled, this, [this, i] { check3Rule(i); });
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, &frmOption::chkUseSeiriPrevRule);
    for (int i : {0, 1})
        connect(Option5(i), &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                showSoundFrame(i);
        });
    connectPickers();

    Option1(0)->setChecked(true);
    Option5(1)->setChecked(true);
    check1Rule();
    option3Rule();
    for (int i = 0; i < 4; ++i)
        check3Rule(i);
    chkUseSeiriPrevRule();

    // Single-line fields as tall as the 9-point text needs, so that the
    // pages keep close to their designed size.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setFixedHeight(20);
    for (QComboBox *c : findChildren<QComboBox *>())
        c->setFixedHeight(20);
    for (QPushButton *b : findChildren<QPushButton *>())
        if (!qobject_cast<WrapPushButton *>(b) && !qobject_cast<ColorButton *>(b))
            b->setFixedHeight(20);
    // The dialog has no default button: otherwise Qt makes the first page
    // button the default, and Enter in any field would jump back to page 0.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    for (int i : txtSelectSound.indices())
        connect(txtSelectSound(i), &QLineEdit::textChanged, this, &frmOption::soundFileChanged);
}

void frmOption::setVisible(bool visible)
{
    if (visible) {
        for (QWidget *frame : std::exchange(m_unfoldWhenShown, {}))
            frame->setVisible(true);
        if (!m_fitted)
            fitToControls();
    }
    QDialog::setVisible(visible);
}

void frmOption::unfold(QWidget *frame, bool shown)
{
    // Showing a frame polishes every control in it, which a hidden dialog
    // (the settings restored at start-up) leaves to its first showing.
    m_unfoldWhenShown.removeAll(frame);
    if (shown && !isVisible())
        m_unfoldWhenShown.append(frame);
    else
        frame->setVisible(shown);
}

void frmOption::fitToControls()
{
    // Measuring every caption of all six pages is the dearest part of the
    // dialog, and nothing needs its size while it stays hidden, so this
    // waits for the first showing.
    m_fitted = true;
    // The size is that of the dialog as it is built, with the frames that
    // the options fold away folded, whatever has been switched on since.
    QWidget *const foldable[] = {Frame6(0), Frame6(1), Frame6(2), Frame10, Frame7};
    bool shown[std::size(foldable)];
    for (size_t i = 0; i < std::size(foldable); ++i) {
        shown[i] = !foldable[i]->isHidden();
        foldable[i]->setVisible(false);
    }
    // "about 9570 × 5610 twips": the size the controls need, never less.
    // Wrapped captions are measured at the width the dialog really has.
    const int w = qMax(sizeHint().width(), 9570 / 15);
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
    setFixedSize(w, qMax(h, 5610 / 15 - 30));
    for (size_t i = 0; i < std::size(foldable); ++i)
        foldable[i]->setVisible(shown[i]);
}

QGroupBox *frmOption::addPage(int index, const QString &title)
{
    auto *page = new QGroupBox(title, pageStack);
    page->setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    Frame1.add(index, page);
    // The page joins the stack while still empty: the stack shows its first
    // page at once, and showing lays a page out, which costs nothing yet.
    pageStack->addWidget(page);
    return page;
}

void frmOption::AddComboItem()
{
    Combo2->clear();
    Combo2->addItems(seirikenModeRows());
    Combo2->setCurrentIndex(0);
}

void frmOption::closeEvent(QCloseEvent *e)
{
    e->ignore();
}

void frmOption::keyPressEvent(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(e);
        return;
    }
    // Enter presses the focused button ("...", "OK", a colour); in a field,
    // a list or an option it does nothing, and a page button keeps its page.
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (button && !button->isCheckable() && button->isEnabled())
        button->click();
    e->accept();
}

void frmOption::showPage(int index)
{
    pageStack->setCurrentWidget(Frame1(index));
}

void frmOption::showSoundFrame(int index)
{
    soundStack->setCurrentWidget(Frame2(index));
}

void frmOption::Command4_Click()
{
    if (m_apply)
        m_apply();
    hide();
}

void frmOption::check1Rule()
{
    Frame3->setEnabled(Check1->isChecked());
}

void frmOption::option3Rule()
{
    const bool individual = !Option3(0)->isChecked();
    for (int i = 0; i < 3; ++i) {
        Frame6(i)->setEnabled(individual);
        unfold(Frame6(i), individual);
    }
}

void frmOption::check3Rule(int index)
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

void frmOption::chkUseSeiriPrevRule()
{
    const bool on = chkUseSeiriPrev->isChecked();
    for (QGroupBox *f : {Frame10, Frame7}) {
        f->setEnabled(on);
        unfold(f, on);
    }
}

QString frmOption::fareDataFolder() const
{
    return Text2(0)->text();
}
QString frmOption::announcementFolder() const
{
    return Text2(1)->text();
}

QString frmOption::soundFile(int index) const
{
    const QLineEdit *field = txtSelectSound(index);
    return field ? field->text() : QString();
}

bool frmOption::stepSoundAlways() const
{
    return Option2(0)->isChecked();
}
int frmOption::stepSoundColumn() const
{
    return Combo1->currentIndex() + 1;
}
bool frmOption::stepSoundSync() const
{
    return Option6(0)->isChecked();
}
bool frmOption::preAnnounceSoundAlways() const
{
    return Option2(2)->isChecked();
}
bool frmOption::preAnnounceSoundSync() const
{
    return Option7(0)->isChecked();
}

InformationDigits frmOption::informationDigitChoices() const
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

TicketDateChoice frmOption::ticketDate() const
{
    if (Option4(0)->isChecked())
        return TicketDateChoice::SystemEachPrint;
    if (Option4(1)->isChecked())
        return TicketDateChoice::SystemAtRouteSetting;
    return TicketDateChoice::Fixed;
}

QString frmOption::fixedTicketDate() const
{
    return Label10->text();
}
bool frmOption::useSeiriPreview() const
{
    return chkUseSeiriPrev->isChecked();
}
QString frmOption::seiriPluginPath() const
{
    return txtSeiriPlgDir->text();
}

bool frmOption::showSeiriLabels() const
{
    return Check1->isChecked();
}
int frmOption::seiriNumMode() const
{
    return Combo2->currentIndex();
}
bool frmOption::seiriZeroPad() const
{
    return Check2->isChecked();
}

QColor frmOption::seiriLabelColor(int backlight) const
{
    const ColorButton *b = Command5(backlight);
    return host::fromWinColor(b ? b->color() : 0);
}

void frmOption::setShowSeiriLabels(bool shown)
{
    Check1->setChecked(shown);
}

void frmOption::setSeiriLabelColor(int backlight, const QColor &color)
{
    if (ColorButton *b = Command5(backlight))
        b->setColor(host::toWinColor(color));
}

bool frmOption::individualPanels() const
{
    return Option3(1)->isChecked();
}

bool frmOption::userPanelChosen(int backlight) const
{
    // "ユーザーパネル" of the OFF, ON1 and ON2 frames.
    static const int user[3] = {6, 2, 5};
    if (backlight < 0 || backlight > 2)
        return false;
    return Option3(user[backlight])->isChecked();
}

QString frmOption::userPanelPath(int backlight) const
{
    const QLineEdit *field = txtSelectPanel(backlight);
    return field ? field->text() : QString();
}

QColor frmOption::digitBackColor() const
{
    return host::fromWinColor(Command8(0)->color());
}
QColor frmOption::digitBaseForeColor() const
{
    return host::fromWinColor(Command8(1)->color());
}
QColor frmOption::digitForeColor() const
{
    return host::fromWinColor(Command8(2)->color());
}

QColor frmOption::chimeiBackColor() const
{
    return host::fromWinColor(Command9(0)->color());
}
QColor frmOption::chimeiForeColor() const
{
    return host::fromWinColor(Command9(1)->color());
}
controls::FontMode frmOption::chimeiFontMode() const
{
    return controls::FontMode(Combo3->currentIndex());
}
bool frmOption::chimeiBold() const
{
    return Check4->isChecked();
}
controls::TsugiwaMode frmOption::tsugiwaMode() const
{
    return controls::TsugiwaMode(Combo6->currentIndex());
}
QColor frmOption::tsugiwaColor() const
{
    return host::fromWinColor(Command9(2)->color());
}
controls::TsugiwaFontMode frmOption::tsugiwaFontMode() const
{
    return controls::TsugiwaFontMode(Combo5->currentIndex());
}
bool frmOption::tsugiwaBold() const
{
    return Check5->isChecked();
}

} // namespace settings
