// The control panel's controls at their places, with their colours and captions.

#include "digitlist.h"
#include "frmctl.h"

#include "host/fonts.h"
#include "host/palette.h"
#include "panel/panellayout.h"
#include "plugin/seirikenpreview.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace panel {

namespace {

// A push button whose caption wraps onto more lines, as the tall step
// buttons show "データ" over "戻し".
class WrapButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // The style would draw the caption on one line, so the button is painted in two passes: first
    // the control with its text emptied, then the saved caption, wrapped, over it.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        // The text area loses one pixel on each side. Japanese captions have no spaces to break
        // at, hence wrapping at any character.
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(1, 0, -1, 0);
        p.drawItemText(area, Qt::AlignCenter | Qt::TextWrapAnywhere, opt.palette, isEnabled(), caption,
                       QPalette::ButtonText);
    }
};

// The middle of the rows a text inks, measured on a small picture of it.
qreal inkMiddle(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // The picture is four pixels wider than the text's advance and the text starts at 2, which
    // leaves two spare columns on each side for strokes that overhang.
    QImage img(metrics.horizontalAdvance(text) + 4, metrics.height(), QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(2, metrics.ascent(), text);
    p.end();
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *row = img.constScanLine(y);
        // Grayscale8 holds one byte a pixel, so the scan covers exactly the picture's width and
        // leaves out any padding of the line. Only pixels darker than half count, which drops the
        // faint edges of smoothed glyphs.
        if (std::any_of(row, row + img.width(), [](uchar v) { return v < 128; })) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    // Ink on rows 8 to 11 gives 9.5; dividing by 2.0 keeps the half row. A text without ink gives
    // 0.
    return top < 0 ? 0 : (top + bottom) / 2.0;
}

} // namespace

// m_tape is taken from m_tapeFrame, and m_tapeFrame and m_shown from m_s. Members are initialised
// in the order of their declaration in the class, not of this list, so that order has to keep m_s
// first and m_tapeFrame before m_tape.
frmCtl::frmCtl(const Services &services, QWidget *parent)
    : QWidget(parent), m_s(services), m_tapeFrame(*this, m_s.options, m_s.sound, createSpeech),
      m_tape(m_tapeFrame.tape()), m_shown(m_s.board)
{
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    // A fixed dialog frame with a close box only, kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(5295), px(2595));
    // The form's own face, which every control without one of its own takes.
    setFont(host::desktopFont());
    paintPlain(this, Qt::black, Qt::white);
    // Child controls inherit this palette, so the button colours are set on the form before any
    // control is made.
    QPalette pal = palette();
    pal.setColor(QPalette::Button, QColor(0xd4, 0xd0, 0xc8));
    pal.setColor(QPalette::ButtonText, Qt::black);
    host::dimDisabledText(pal);
    setPalette(pal);

    // Both entry panels take the same rectangle, and sendPanelBack decides which one is seen. The
    // event filter lets the form catch a double click on either frame without a subclass of
    // QFrame.
    for (int i = 0; i < 2; ++i) {
        Frame1[size_t(i)] = place(new QFrame(this), "", twipRect(30, -60, 1995, 2625));
        Frame1[size_t(i)]->setObjectName(indexed("Frame1", i));
        paintPlain(Frame1[size_t(i)], Qt::black, Qt::white);
        Frame1[size_t(i)]->installEventFilter(this);
    }
    buildListPanel(Frame1[0]);
    buildKeypadPanel(Frame1[1]);
    // The keypad is in front at start: the list panel is the one sent back.
    sendPanelBack(0);

    buildRightSide();
    // setKeys hangs shortcuts and tool tips on buttons of both entry panels and of the right side,
    // so it must follow all the build calls that make them.
    setKeys(defaultPanelKeys());
    // 深夜料金 has no handler of its own; a caller outside hears of it as of one.
    connect(Check2, &QCheckBox::toggled, this, [this] {
        // A toggle made while a handler is running is not reported from here; only one at depth 0
        // is.
        if (m_remote && m_handlerDepth == 0)
            m_remote->settled();
    });
    buildContextActions();
}

// Runs last in the constructor because it changes picSeirikenPrev, which buildTicketPreview has to
// have made.
void frmCtl::buildContextActions()
{
    // Beside the specified controls, by key and context menu only: the
    // route now set, opened in the fare table editor, and the GTFS import.
    auto *editRouteAction = new QAction(QStringLiteral("運賃データの編集..."), this);
    editRouteAction->setObjectName(QStringLiteral("editRouteAction"));
    editRouteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Adding the action to the form does two things: it makes Ctrl+E work and, with the
    // ActionsContextMenu policy, puts the entry in the right-click menu.
    addAction(editRouteAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The ticket preview keeps its own menu alone.
    picSeirikenPrev->setContextMenuPolicy(Qt::PreventContextMenu);
    // The hook is tested when the action fires, not here, so it can be set after construction;
    // until then the action does nothing.
    connect(editRouteAction, &QAction::triggered, this, [this] {
        if (editRoute)
            editRoute();
    });
    auto *importGtfsAction = new QAction(QStringLiteral("GTFSから取り込む..."), this);
    importGtfsAction->setObjectName(QStringLiteral("importGtfsAction"));
    addAction(importGtfsAction);
    connect(importGtfsAction, &QAction::triggered, this, [this] {
        if (importGtfs)
            importGtfs();
    });
}

// The lists are read only when リセット is clicked: Command1_Click(0) joins the selected rows of List2
// into the route number and those of List3 into the section.
void frmCtl::buildListPanel(QFrame *f)
{
    Label5 = place(new QLabel(QStringLiteral("系統設定"), f), "Label5", twipRect(225, 255, 1530, 375));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setFont(face(PGothic, 14.25));
    Label6 = place(new QLabel(QStringLiteral("系　統"), f), "Label6", twipRect(240, 705, 705, 240));
    Label6->setAlignment(Qt::AlignCenter);
    Label7 = place(new QLabel(QStringLiteral("区間"), f), "Label7", twipRect(1425, 705, 360, 240));

    // Row n holds digit n, so the row index that Command1_Click reads is the digit itself. The
    // order of the items must not change.
    auto makeList = [f](const QString &name, const QRect &r, bool bar) {
        auto *l = new DigitList(f);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setFont(face(Gothic, 12.75));
        for (int d = 0; d <= 9; ++d)
            l->addItem(QString::number(d));
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        // One digit a row, all of one size: measured once, not row by row.
        l->setUniformItemSizes(true);
        l->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setFrameShape(QFrame::Box);
        // A list box takes the focus, so that the arrow keys reach it.
        l->setFocusPolicy(Qt::StrongFocus);
        return l;
    };
    // Each route list lies under its right-hand neighbour, so that only its
    // digit column shows; the last one's bar goes under the black bar.
    static const int routeLefts[5] = {90, 285, 480, 675, 870};
    // Siblings made later lie on top, so the loop has to run from left to right. List 0 spans 90
    // to 555 and list 1 starts at 285, which leaves 195 twips of list 0 in view.
    for (int i = 0; i < 5; ++i) {
        DigitList *l = makeList(indexed("List2", i), twipRect(routeLefts[i], 915, 465, 315), true);
        // itemClicked covers the mouse and chosenByKey the keyboard; both lead to the same
        // handler, so either way of choosing sounds alike.
        connect(l, &QListWidget::itemClicked, this, [this, i] { List2_Click(i); });
        connect(l, &DigitList::chosenByKey, this, [this, i] { List2_Click(i); });
        List2[size_t(i)] = l;
    }
    // Made after the route lists so that it covers them: the last list reaches from 870 to 1335,
    // and this bar hides 1065 to 1230, where the first section list begins.
    Picture1 = place(new QWidget(f), "Picture1", twipRect(1065, 825, 165, 465));
    paintPlain(Picture1, Qt::black, Qt::white);
    // These lists have no scroll bar to hide and do not overlap: the first ends at 1455 and the
    // next starts at 1470.
    static const int sectionLefts[3] = {1230, 1470, 1710};
    for (int i = 0; i < 3; ++i) {
        DigitList *l = makeList(indexed("List3", i), twipRect(sectionLefts[i], 915, 225, 315), false);
        connect(l, &QListWidget::itemClicked, this, [this, i] { List3_Click(i); });
        connect(l, &DigitList::chosenByKey, this, [this, i] { List3_Click(i); });
        List3[size_t(i)] = l;
    }
    Command1[0] = place(new QPushButton(QStringLiteral("リセット"), f), "Command1_0", twipRect(105, 1455, 1845, 315));
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
}

void frmCtl::buildKeypadPanel(QFrame *f)
{
    // Made before the read-outs, so that this box lies beneath them. It has no text; its palette's
    // WindowText colours the frame line.
    Label9 = place(new QLabel(f), "Label9", twipRect(255, 165, 1545, 330));
    Label9->setFrameShape(QFrame::Box);
    QPalette framePal = Label9->palette();
    framePal.setColor(QPalette::WindowText, Qt::white);
    Label9->setPalette(framePal);

    // The separator's label is as tall as the route read-out, so that its "-"
    // stands at the digits' mid-height instead of at their top.
    static const QRect readOuts[3] = {twipRect(225, 180, 810, 315), twipRect(1125, 180, 150, 315),
                                      twipRect(1290, 180, 465, 270)};
    // Label 0 is the route, 1 the separator and 2 the section. Labels 0 and 2 are more than
    // display: Command1_Click(1) takes the entry from their text.
    for (int i = 0; i < 3; ++i) {
        auto *l = place(new QLabel(i == 1 ? QStringLiteral("-") : QString(), f), "", readOuts[i]);
        l->setObjectName(indexed("Label2", i));
        l->setFont(face(Gothic, 14.25));
        l->setAlignment(i == 1 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0xff, 0x80, 0x00));
        l->setPalette(pal);
        Label2[size_t(i)] = l;
    }
    // A hyphen's ink lies below the middle of a digit's: lift it by the difference.
    const int lift =
        qRound(inkMiddle(Label2[1]->font(), QStringLiteral("-")) - inkMiddle(Label2[1]->font(), QStringLiteral("0")));
    // The margin shrinks the area from below, and centred text moves up by half of that, hence the
    // doubling: a lift of 3 needs a margin of 6. A negative lift counts as 0.
    Label2[1]->setContentsMargins(0, 0, 0, qMax(0, 2 * lift));

    // Keys 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間.
    static const int lefts[3] = {330, 810, 1290};
    static const int tops[4] = {570, 975, 1395, 1815};
    // The numbers are the indexes that CommandButton1_Click expects: 0 to 9 add a digit, 10 starts
    // the route entry and 11 the section entry.
    static const int layout[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int key = layout[r][c];
            const QString caption =
                key < 10 ? QString::number(key) : (key == 10 ? QStringLiteral("系統") : QStringLiteral("区間"));
            auto *b = new QPushButton(caption, f);
            b->setObjectName(indexed("CommandButton1", key));
            b->setGeometry(twipRect(lefts[c], tops[r], 450, key == 0 ? 405 : 390));
            // Without focus of their own, the keys leave it where it was when they are clicked.
            b->setFocusPolicy(Qt::NoFocus);
            if (key < 10) {
                b->setFont(face(PGothic, 15.75, true));
                paintButton(b, QColor(0xd4, 0xd0, 0xc8));
            } else {
                b->setFont(face(PGothic, 8.25, true));
                paintButton(b, QColor(0xff, 0xff, 0x00));
            }
            connect(b, &QPushButton::clicked, this, [this, key] { CommandButton1_Click(key); });
            // Stored by key number, not by place: the top left button is CommandButton1[7].
            // addDigitShortcuts and keyButtons rely on this.
            CommandButton1[size_t(key)] = b;
        }
    }
    Command1[1] = place(new QPushButton(QStringLiteral("リセット"), f), "Command1_1", twipRect(330, 2250, 1380, 315));
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void frmCtl::buildRightSide()
{
    buildStepButtons();
    buildTapeFrame();
    buildBacklightFrame();
    buildScrollFrame();
    Command4 = place(new QPushButton(QStringLiteral("設定..."), this), "Command4", twipRect(3450, 2250, 840, 300));
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    Command8 = place(new QPushButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this), "Command8", twipRect(4290, 2250, 870, 300));
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    buildTicketPreview();
}

void frmCtl::buildStepButtons()
{
    // A push button that stays down. It is disabled until SetRoute has put a route on the board,
    // since before that there is nothing to clear.
    Check1 = place(new QPushButton(QStringLiteral("表示消去"), this), "Check1", twipRect(2130, 75, 1275, 375));
    Check1->setCheckable(true);
    Check1->setEnabled(false);
    // Connected to clicked, not toggled, so a setChecked from code does not run the handler.
    connect(Check1, &QPushButton::clicked, this, [this] { Check1_Click(); });

    Command2[0] =
        place(new WrapButton(QStringLiteral("データ戻し"), this), "Command2_0", twipRect(2070, 495, 645, 750));
    Command2[1] =
        place(new WrapButton(QStringLiteral("データ送り"), this), "Command2_1", twipRect(2730, 495, 690, 750));
    for (int i = 0; i < 2; ++i) {
        paintButton(Command2[size_t(i)], QColor(0xff, 0xff, 0x00));
        // SetRoute enables both step buttons once a route is loaded, unless 表示消去 is down at that
        // moment.
        Command2[size_t(i)]->setEnabled(false);
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
}

void frmCtl::buildTapeFrame()
{
    // build has to come first, because the connections below use the buttons it makes.
    m_tapeFrame.build();
    connect(m_tapeFrame.cmdTapeNext, &QPushButton::clicked, this, [this] { cmdTapeNext_Click(); });
    connect(m_tapeFrame.cmdTapeBack, &QPushButton::clicked, this, [this] { cmdTapeBack_Click(); });
    connect(m_tapeFrame.cmdTapeStop, &QPushButton::clicked, this, [this] { cmdTapeStop_Click(); });
    connect(m_tapeFrame.cmdTapeSet, &QPushButton::clicked, this, [this] { cmdTapeSet_Click(); });
}

void frmCtl::buildScrollFrame()
{
    Frame6 = place(new QFrame(this), "Frame6", twipRect(3450, 780, 1725, 1410));
    paintPlain(Frame6, Qt::black, Qt::white);
    Label3[0] = place(new QLabel(QStringLiteral("ｽｸﾛｰﾙ速度"), Frame6), "Label3_0", twipRect(60, 150, 975, 210));
    Label3[1] = place(new QLabel(QStringLiteral("ｽｸﾛｰﾙ間隔"), Frame6), "Label3_1", twipRect(60, 645, 960, 210));
    const QRect valueRects[2] = {twipRect(1050, 135, 570, 240), twipRect(1050, 615, 570, 240)};
    const QRect barRects[2] = {twipRect(120, 405, 1440, 180), twipRect(135, 900, 1410, 180)};
    // The two bars have different ranges, 1 to 2000 for the speed and 0 to 3000 for the interval.
    // Each bar and its value label start at the lower end, so they agree before the first change.
    const int barMax[2] = {2000, 3000}, barMin[2] = {1, 0};
    for (int i = 0; i < 2; ++i) {
        Label3[size_t(i)]->setAlignment(Qt::AlignCenter);
        QFont small = Label3[size_t(i)]->font();
        small.setPointSizeF(8);
        Label3[size_t(i)]->setFont(small);
        auto *v = place(new QLabel(QString::number(barMin[i]), Frame6), "", valueRects[i]);
        v->setObjectName(indexed("Label1", i));
        v->setFrameShape(QFrame::Box);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        paintPlain(v, Qt::black, QColor(0xff, 0xc0, 0x80));
        Label1[size_t(i)] = v;
        auto *bar = place(new ReversedBar(barMax[i], barMin[i], Frame6), "", barRects[i]);
        bar->setObjectName(indexed("HScroll1", i));
        // Set before the connection below, so that the start value does not run HScroll1_Change
        // while HScroll1[i] is still unassigned.
        bar->setBarValue(barMin[i]);
        connect(bar, &ReversedBar::barValueChanged, this, [this, i] { HScroll1_Change(i); });
        HScroll1[size_t(i)] = bar;
    }
    Check2 = place(new QCheckBox(QStringLiteral("深夜料金"), Frame6), "Check2", twipRect(105, 1125, 1515, 270));
    paintPlain(Check2, QColor(0x00, 0x00, 0x80), QColor(0xff, 0xff, 0xc0));
    paintButton(Check2, QColor(0x00, 0x00, 0x80), QColor(0xff, 0xff, 0xc0));
}

// Only a double click on one of the two entry frames is taken, and returning true ends its
// handling there. It sends the clicked frame back and so brings up the other; all other events go
// on to QWidget.
bool frmCtl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i)
            if (watched == Frame1[size_t(i)]) {
                Frame1_DblClick(i);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace panel
