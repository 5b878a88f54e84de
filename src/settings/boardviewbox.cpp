/*
 * Builds the controls for the board's view and translates between them and a board::BoardView. The
 * scale and screen lists carry their values as item data, so choice and setChoice work with those
 * and not with the captions. The screen list is rebuilt whenever a screen is added or removed,
 * keeping the user's choice.
 */
#include "boardviewbox.h"

#include "board/boardview.h"
#include "colorbutton.h"
#include "host/wincolor.h"
#include "optionpickers.h"
#include "pagebuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace settings {

using namespace pages;

BoardViewBox::BoardViewBox(QWidget *page, OptionPickers &pickers)
    : QGroupBox(QStringLiteral("表示器の大きさと表示先"), page)
{
    setObjectName(QStringLiteral("boardView"));
    boardScale = named(new QComboBox(this), "boardScale");
    for (qreal scale : board::boardScales())
        boardScale->addItem(board::boardScaleText(scale) + QStringLiteral(" 倍"), scale);
    boardScreen = named(new QComboBox(this), "boardScreen");
    boardOnTop = named(new QCheckBox(QStringLiteral("常に手前に表示"), this), "boardOnTop");
    boardChromaKeyOn = named(new QCheckBox(QStringLiteral("全画面の余白はクロマキー色："), this), "boardChromaKeyOn");
    boardChromaKey = named(new ColorButton(this), "boardChromaKey");
    boardChromaKey->setColor(0x00FF00); // green, as capture programs key out by default
    // Screen names can be long: the list keeps the column's width.
    boardScreen->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    boardScreen->setMinimumContentsLength(6);
    // Needs the controls above to exist, since it only puts them into the grid.
    layOut();

    // The lambda keeps a reference to `pickers`, which must therefore outlive this box.
    connect(boardChromaKey, &QPushButton::clicked, this, [this, &pickers] { pickers.color(boardChromaKey); });
    connect(boardChromaKeyOn, &QCheckBox::toggled, this, &BoardViewBox::boardChromaKeyOnRule);
    // Nothing has been toggled yet, so the colour button's first state is set by hand.
    boardChromaKeyOnRule();
    // Screens come and go while the program runs.
    connect(qApp, &QGuiApplication::screenAdded, this, &BoardViewBox::listScreens);
    connect(qApp, &QGuiApplication::screenRemoved, this, &BoardViewBox::listScreens);
    listScreens();
}

void BoardViewBox::layOut()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("表示倍率："), this), 0, 0);
    grid->addWidget(boardScale, 0, 1, Qt::AlignLeft);
    grid->addWidget(boardOnTop, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("全画面表示："), this), 1, 0);
    grid->addWidget(boardScreen, 1, 1, 1, 3);
    grid->addWidget(boardChromaKeyOn, 2, 0, 1, 3);
    grid->addWidget(boardChromaKey, 2, 3, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
}

void BoardViewBox::boardChromaKeyOnRule()
{
    boardChromaKey->setEnabled(boardChromaKeyOn->isChecked());
}

void BoardViewBox::listScreens()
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
    // Screens are numbered by their place in the list. If screen 1 was chosen and only screen 0 is
    // left, an extra entry keeps the 1, and a later rebuild that finds a second screen lists it
    // normally again.
    if (chosen >= screens.size())
        boardScreen->addItem(QStringLiteral("画面 %1（接続されていません）").arg(chosen), chosen);
    boardScreen->setCurrentIndex(qMax(0, boardScreen->findData(chosen)));
}

board::BoardView BoardViewBox::choice() const
{
    board::BoardView view;
    view.scale = boardScale->currentData().toReal();
    view.screen = boardScreen->currentData().toInt();
    view.onTop = boardOnTop->isChecked();
    // An unticked box leaves chromaKey as BoardView creates it; setChoice in turn ticks the box
    // only for a valid colour.
    if (boardChromaKeyOn->isChecked())
        view.chromaKey = host::fromWinColor(boardChromaKey->color());
    return view;
}

void BoardViewBox::setChoice(const board::BoardView &view)
{
    // findData gives -1 for a scale that is not in the list, and the first entry is then chosen.
    boardScale->setCurrentIndex(qMax(0, boardScale->findData(view.scale)));
    // The view may name a screen that is not there now. Adding an entry for it keeps the number,
    // so that choice returns it unchanged.
    if (boardScreen->findData(view.screen) < 0)
        boardScreen->addItem(QStringLiteral("画面 %1（接続されていません）").arg(view.screen), view.screen);
    boardScreen->setCurrentIndex(qMax(0, boardScreen->findData(view.screen)));
    boardOnTop->setChecked(view.onTop);
    boardChromaKeyOn->setChecked(view.chromaKey.isValid());
    // Without a valid colour the button keeps the one it had, ready for when the box is ticked
    // again.
    if (view.chromaKey.isValid())
        boardChromaKey->setColor(host::toWinColor(view.chromaKey));
    boardChromaKeyOnRule();
}

} // namespace settings
