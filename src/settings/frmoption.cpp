#include "frmoption.h"

#include "digitpage.h"
#include "folderpage.h"
#include "host/fonts.h"
#include "host/palette.h"
#include "panelpage.h"
#include "soundpage.h"
#include "stopnamepage.h"
#include "ticketpage.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace settings {

frmOption::frmOption(host::MessageBoxService &boxes, host::ChooserService &choosers, host::ShellService &shell,
                     QWidget *parent)
    : QDialog(parent), m_pickers(*this, boxes, choosers, shell), m_folds(*this)
{
    setUpWindow();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    outer->addLayout(buildPageButtons());
    outer->addLayout(buildPages(), 1);

    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);
    connect(m_folders, &FolderPage::gtfsImportRequested, this, &frmOption::gtfsImportRequested);
    connect(m_folders, &FolderPage::fareDataEditRequested, this, &frmOption::fareDataEditRequested);
    connect(m_sounds, &SoundPage::soundFileChanged, this, &frmOption::soundFileChanged);
    Option1(0)->setChecked(true);
    fitControlHeights();
}

void frmOption::setUpWindow()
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
}

// The page buttons, 1250 × 833 twips each, one above the other.
QLayout *frmOption::buildPageButtons()
{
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
    return buttons;
}

// The pages, 8000 × 5000 twips, all at one place, and "OK" below them.
QLayout *frmOption::buildPages()
{
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    pageStack = new QStackedWidget(this);
    pageStack->setObjectName(QStringLiteral("Frame1Stack"));
    pageStack->setMinimumSize(8000 / 15, 5000 / 15);
    m_folders = new FolderPage(pageStack, m_pickers);
    m_panel = new PanelPage(pageStack, m_pickers, m_folds);
    m_digits = new DigitPage(pageStack, m_pickers);
    m_stopName = new StopNamePage(pageStack, m_pickers);
    m_sounds = new SoundPage(pageStack, m_pickers);
    m_tickets = new TicketPage(pageStack, m_pickers, m_folds);
    const QList<QGroupBox *> pages = {m_folders, m_panel, m_digits, m_stopName, m_sounds, m_tickets};
    for (int i = 0; i < pages.size(); ++i)
        Frame1.add(i, pages[i]);
    right->addWidget(pageStack, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Command4 = new QPushButton(QStringLiteral("OK"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setMinimumWidth(90);
    bottom->addWidget(Command4);
    right->addLayout(bottom);
    return right;
}

void frmOption::fitControlHeights()
{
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
}

void frmOption::setVisible(bool visible)
{
    if (visible) {
        m_folds.showPending();
        if (!m_fitted)
            fitToControls();
    }
    QDialog::setVisible(visible);
}

void frmOption::fitToControls()
{
    // Measuring every caption of all six pages is the dearest part of the
    // dialog, and nothing needs its size while it stays hidden, so this
    // waits for the first showing.
    m_fitted = true;
    // The size is that of the dialog as it is built, with the frames that
    // the options fold away folded, whatever has been switched on since.
    m_folds.whileFolded([this] {
        // "about 9570 × 5610 twips": the size the controls need, never less.
        // Wrapped captions are measured at the width the dialog really has.
        const int w = qMax(sizeHint().width(), 9570 / 15);
        const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
        setFixedSize(w, qMax(h, 5610 / 15 - 30));
    });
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

void frmOption::Command4_Click()
{
    if (m_apply)
        m_apply();
    hide();
}

void frmOption::setTicketPlugins(plugin::Qv4Host *host, plugin::TicketPanel *panel)
{
    m_tickets->plugins().set(host, panel);
}

int frmOption::SetPlgin(const QString &strFileName)
{
    return m_tickets->SetPlgin(strFileName);
}

QString frmOption::GetPathString(const QString &)
{
    return m_pickers.folder();
}

void frmOption::GetBtnColor(ColorButton *objBtn)
{
    m_pickers.color(objBtn);
}

} // namespace settings
