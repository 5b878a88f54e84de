// The panel pressed from outside: by the session bus and by keys. Every press
// is the button's own click, so the board does exactly what a click does.

#include "frmctl.h"

#include "panel/routeentry.h"
#include "route/dataio.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace panel {

frmCtl::HandlerScope::~HandlerScope()
{
    if (--m_ctl.m_handlerDepth == 0 && m_ctl.m_remote)
        m_ctl.m_remote->settled();
}

void frmCtl::writeCell(int cell, const QVariant &value)
{
    m_s.board.setCellValue(cell, value);
    bool number = false;
    const int n = value.toInt(&number);
    m_shownCells[size_t(cell)] = number ? n : -1;
}

void frmCtl::resetCell(int cell, bool lit)
{
    m_s.board.resetCell(cell, lit);
    m_shownCells[size_t(cell)] = -1;
}

void frmCtl::showName(const QString &name)
{
    m_shownName = name;
    m_s.board.setChimei(name);
}

void frmCtl::showName(const QString &name, controls::TsugiwaMode tsugiwaMode)
{
    m_shownName = name;
    m_s.board.setChimei(name, tsugiwaMode);
}

RemotePanel::Outcome frmCtl::press(QAbstractButton *button, const QString &caption)
{
    // A disabled button, or one in a disabled frame, takes no click.
    if (!button->isEnabled())
        return {false, QStringLiteral("「%1」は今は押せません。").arg(caption)};
    button->click();
    return {};
}

namespace {

bool digitsOnly(const QString &text, int limit)
{
    return text.size() <= limit
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

RemotePanel::Outcome frmCtl::remoteSetRoute(const QString &routeNo, const QString &section)
{
    if (routeNo.isEmpty() || !digitsOnly(routeNo, RouteDigits))
        return {false, QStringLiteral("系統は%1桁までの数字です。").arg(RouteDigits)};
    if (!digitsOnly(section, SectionDigits))
        return {false, QStringLiteral("区間は%1桁までの数字です。").arg(SectionDigits)};
    if (!Command1[1]->isEnabled())
        return press(Command1[1], QStringLiteral("リセット"));
    // The read-outs show the entry, as after 系統 … 区間 … on the keypad.
    Label2[0]->setText(routeNo);
    Label2[2]->setText(section);
    KeypadRouteMode = false;
    m_remoteRefusal.clear();
    m_remoteRouteDepth = m_handlerDepth + 1;
    Command1[1]->click();
    m_remoteRouteDepth = 0;
    if (!m_remoteRefusal.isEmpty())
        return {false, std::exchange(m_remoteRefusal, QString())};
    return {};
}

RemotePanel::Outcome frmCtl::remoteStep(bool forward)
{
    return press(Command2[forward ? 1 : 0], forward ? QStringLiteral("データ送り") : QStringLiteral("データ戻し"));
}

RemotePanel::Outcome frmCtl::remoteAnnounce(Announcement which)
{
    switch (which) {
    case Announcement::Next:
        return press(cmdTapeNext, QStringLiteral("放送 送り"));
    case Announcement::Back:
        return press(cmdTapeBack, QStringLiteral("放送 戻し"));
    case Announcement::Stop:
        break;
    }
    return press(cmdTapeStop, QStringLiteral("放送 ■"));
}

RemotePanel::Outcome frmCtl::remoteSetLateNight(bool on)
{
    if (Check2->isChecked() == on)
        return {};
    return press(Check2, QStringLiteral("深夜料金"));
}

RemotePanel::Outcome frmCtl::remoteSetDisplayCleared(bool on)
{
    if (Check1->isChecked() == on)
        return {};
    return press(Check1, QStringLiteral("表示消去"));
}

RemotePanel::Outcome frmCtl::remoteSetBacklight(Backlight state)
{
    const int i = int(state);
    if (i < 0 || i > 2)
        return {false, QStringLiteral("バックライトは OFF, ON1, ON2 のどれかです。")};
    return press(Option4[size_t(i)], Option4[size_t(i)]->text());
}

BoardState frmCtl::boardState() const
{
    const route::DataIo &data = m_s.data;
    BoardState s;
    s.route = data.RouteNo;
    s.section = data.SectionNo;
    s.rowCount = data.RowCount;
    s.row = data.RowCount > 0 ? data.CurrentRow + 1 : 0;
    s.stopName = m_shownName;
    for (int i = 1; i <= route::FareCellCount; ++i)
        s.fares << m_shownCells[size_t(i)];
    s.lateNight = Check2->isChecked();
    s.displayCleared = Check1->isChecked();
    s.backlight = backlight();
    s.speechAvailable = m_tape.SpeechAvailable();
    return s;
}

void frmCtl::setKeys(const PanelKeys &keys)
{
    // The digits are the keypad's, whichever key block they come from; the
    // keypad's shortcuts, as its buttons, act only while it is in front.
    if (m_digitShortcuts.empty()) {
        for (int d = 0; d <= 9; ++d) {
            QPushButton *b = CommandButton1[size_t(d)];
            auto *key = new QShortcut(QKeySequence(Qt::Key_0 + d), b);
            key->setAutoRepeat(false);
            connect(key, &QShortcut::activated, b, &QAbstractButton::click);
            b->setToolTip(keyTip({key->key()}));
            m_digitShortcuts.push_back(key);
        }
    }
    for (int k = 0; k < PanelKeyCount; ++k) {
        qDeleteAll(std::exchange(m_keyShortcuts[size_t(k)], {}));
        QList<QAbstractButton *> buttons;
        switch (PanelKey(k)) {
        case PanelKey::Route:
            buttons = {CommandButton1[10]};
            break;
        case PanelKey::Section:
            buttons = {CommandButton1[11]};
            break;
        case PanelKey::Reset:
            buttons = {Command1[0], Command1[1]};
            break;
        case PanelKey::Next:
            buttons = {Command2[1]};
            break;
        case PanelKey::Back:
            buttons = {Command2[0]};
            break;
        case PanelKey::Clear:
            buttons = {Check1};
            break;
        case PanelKey::LateNight:
            buttons = {Check2};
            break;
        case PanelKey::AnnounceNext:
            buttons = {cmdTapeNext};
            break;
        case PanelKey::AnnounceBack:
            buttons = {cmdTapeBack};
            break;
        case PanelKey::AnnounceStop:
            buttons = {cmdTapeStop};
            break;
        }
        const QList<QKeySequence> &seqs = keys.keys[size_t(k)];
        for (QAbstractButton *b : buttons) {
            // Held down, a foot switch presses once, as a click does.
            for (const QKeySequence &seq : seqs) {
                auto *key = new QShortcut(seq, b);
                key->setAutoRepeat(false);
                connect(key, &QShortcut::activated, b, &QAbstractButton::click);
                m_keyShortcuts[size_t(k)] << key;
            }
            b->setToolTip(keyTip(seqs));
        }
    }
}

} // namespace panel
