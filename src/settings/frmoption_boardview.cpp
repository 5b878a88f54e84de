// The board's view on the page of its look: its scale, the screen it fills,
// whether it stays on top and the colour around it on a full screen. Kept in
// the program's own settings file, not in the fixed settings file.

#include "frmoption.h"
#include "pagebuilders.h"

#include "board/boardview.h"
#include "host/wincolor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace settings {

using namespace pages;

QGroupBox *frmOption::buildBoardView(QWidget *page)
{
    auto *frame = named(new QGroupBox(QStringLiteral("表示器の大きさと表示先"), page), "boardView");
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    boardScale = named(new QComboBox(frame), "boardScale");
    for (qreal scale : board::boardScales())
        boardScale->addItem(board::boardScaleText(scale) + QStringLiteral(" 倍"), scale);
    boardScreen = named(new QComboBox(frame), "boardScreen");
    boardOnTop = named(new QCheckBox(QStringLiteral("常に手前に表示"), frame), "boardOnTop");
    boardChromaKeyOn = named(new QCheckBox(QStringLiteral("全画面の余白はクロマキー色："), frame), "boardChromaKeyOn");
    boardChromaKey = named(new ColorButton(frame), "boardChromaKey");
    boardChromaKey->setColor(0x00FF00); // green, as capture programs key out by default
    // Screen names can be long: the list keeps the column's width.
    boardScreen->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    boardScreen->setMinimumContentsLength(6);
    grid->addWidget(new QLabel(QStringLiteral("表示倍率："), frame), 0, 0);
    grid->addWidget(boardScale, 0, 1, Qt::AlignLeft);
    grid->addWidget(boardOnTop, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("全画面表示："), frame), 1, 0);
    grid->addWidget(boardScreen, 1, 1, 1, 3);
    grid->addWidget(boardChromaKeyOn, 2, 0, 1, 3);
    grid->addWidget(boardChromaKey, 2, 3, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);

    connect(boardChromaKey, &QPushButton::clicked, this, [this] { GetBtnColor(boardChromaKey); });
    connect(boardChromaKeyOn, &QCheckBox::toggled, this, &frmOption::boardChromaKeyOnRule);
    boardChromaKeyOnRule();
    // Screens come and go while the program runs.
    connect(qApp, &QGuiApplication::screenAdded, this, &frmOption::listScreens);
    connect(qApp, &QGuiApplication::screenRemoved, this, &frmOption::listScreens);
    listScreens();
    return frame;
}

void frmOption::boardChromaKeyOnRule()
{
    boardChromaKey->setEnabled(boardChromaKeyOn->isChecked());
}

void frmOption::listScreens()
{
    // The choice stays, also for a screen that is not connected now.
    const int chosen = boardScreen->count() ? boardScreen->currentData().toInt() : -1;
    boardScreen->clear();
    boardScreen->addItem(QStringLiteral("しない（ウィンドウで表示）"), -1);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QSize size = screens[i]->size();
        boardScreen->addItem(QStringLiteral("画面 %1：%2（%3 × %4）")
                                 .arg(i)
                                 .arg(screens[i]->name())
                                 .arg(size.width())
                                 .arg(size.height()),
                             i);
    }
    if (chosen >= screens.size())
        boardScreen->addItem(QStringLiteral("画面 %1（接続されていません）").arg(chosen), chosen);
    boardScreen->setCurrentIndex(qMax(0, boardScreen->findData(chosen)));
}

board::BoardView frmOption::boardViewChoice() const
{
    board::BoardView view;
    view.scale = boardScale->currentData().toReal();
    view.screen = boardScreen->currentData().toInt();
    view.onTop = boardOnTop->isChecked();
    if (boardChromaKeyOn->isChecked())
        view.chromaKey = host::fromWinColor(boardChromaKey->color());
    return view;
}

void frmOption::setBoardViewChoice(const board::BoardView &view)
{
    boardScale->setCurrentIndex(qMax(0, boardScale->findData(view.scale)));
    if (boardScreen->findData(view.screen) < 0)
        boardScreen->addItem(QStringLiteral("画面 %1（接続されていません）").arg(view.screen), view.screen);
    boardScreen->setCurrentIndex(qMax(0, boardScreen->findData(view.screen)));
    boardOnTop->setChecked(view.onTop);
    boardChromaKeyOn->setChecked(view.chromaKey.isValid());
    if (view.chromaKey.isValid())
        boardChromaKey->setColor(host::toWinColor(view.chromaKey));
    boardChromaKeyOnRule();
}

} // namespace settings
