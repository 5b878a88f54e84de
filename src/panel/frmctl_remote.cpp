// The panel pressed from outside by the session bus. Every press is the
// button's own click, so the board does exactly what a click does.

#include "frmctl.h"

#include "panel/routeentry.h"
#include "route/dataio.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace panel {

// click() does nothing on a disabled button, so without this test a press that had no effect would
// be reported as done. A press that goes through runs the handler before returning.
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
    // An empty text passes, so a caller that needs a number tests for that itself. isDigit also
    // accepts digits of other scripts, such as the full-width ３, and the limit of 128 keeps these
    // out.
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
    // Tested before the read-outs are written, so a refused call leaves the user's entry alone;
    // press then supplies the refusal text.
    if (!Command1[1]->isEnabled())
        return press(Command1[1], QStringLiteral("リセット"));
    // The read-outs show the entry, as after 系統 … 区間 … on the keypad.
    Label2[0]->setText(routeNo);
    Label2[2]->setText(section);
    KeypadRouteMode = false;
    // Emptied before the click, so that a text found afterwards comes from this call. The click
    // returns only after SetRoute has finished, lamp test included.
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
        return press(m_tapeFrame.cmdTapeNext, QStringLiteral("放送 送り"));
    case Announcement::Back:
        return press(m_tapeFrame.cmdTapeBack, QStringLiteral("放送 戻し"));
    case Announcement::Stop:
        break;
    }
    return press(m_tapeFrame.cmdTapeStop, QStringLiteral("放送 ■"));
}

RemotePanel::Outcome frmCtl::remoteSetLateNight(bool on)
{
    // A click toggles the box, so pressing it when it already has the wanted state would undo that
    // state.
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
    // Guards the index into Option4 against a value cast from outside the enum.
    if (i < 0 || i > 2)
        return {false, QStringLiteral("バックライトは OFF, ON1, ON2 のどれかです。")};
    return press(Option4[size_t(i)], Option4[size_t(i)]->text());
}

BoardState frmCtl::boardState() const
{
    const route::DataIo &routeData = m_s.data;
    BoardState s;
    s.route = routeData.RouteNo;
    s.section = routeData.SectionNo;
    s.rowCount = routeData.RowCount;
    // Counted from 1, so 0 is free to mean that no route is loaded: CurrentRow 0 of a loaded route
    // gives 1.
    s.row = routeData.RowCount > 0 ? routeData.CurrentRow + 1 : 0;
    // Name and fares are asked of m_shown, through which the board is written, and not of the fare
    // table.
    s.stopName = m_shown.name();
    s.fares = m_shown.fares();
    s.lateNight = Check2->isChecked();
    s.displayCleared = Check1->isChecked();
    s.backlight = backlight();
    s.speechAvailable = m_tape.SpeechAvailable();
    return s;
}

} // namespace panel
