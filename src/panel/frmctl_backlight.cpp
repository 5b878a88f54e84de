// The backlight: its three buttons OFF, ON1, ON2 and the panel picture and
// label colour each one puts on the board.

#include "frmctl.h"

#include "boardsurface/backlight.h"
#include "host/messagebox.h"
#include "panel/panellayout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>

namespace panel {

void frmCtl::buildBacklightFrame()
{
    Frame2 = place(new QGroupBox(QStringLiteral("バックライト"), this), "Frame2", twipRect(3465, 60, 1695, 720));
    // Exclusive, so checking one button unchecks the others and backlight() finds a single state.
    auto *lights = new QButtonGroup(this);
    lights->setExclusive(true);
    static const char16_t *const lightCaptions[3] = {u"OFF", u"ON1", u"ON2"};
    static const int lightLefts[3] = {75, 615, 1140};
    const QColor lightText[3] = {Qt::black, QColor(0xff, 0, 0), QColor(0, 0, 0xff)};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(lightCaptions[i]), Frame2);
        b->setObjectName(indexed("Option4", i));
        b->setGeometry(twipRect(lightLefts[i], 330, 510, 330));
        b->setCheckable(true);
        paintButton(b, QColor(0xd4, 0xd0, 0xc8), lightText[i]);
        lights->addButton(b, i);
        // The index is cast straight to Backlight, so the order of the buttons must follow the
        // values of the enum.
        connect(b, &QPushButton::clicked, this, [this, i] { Option4_Click(Backlight(i)); });
        Option4[size_t(i)] = b;
    }
    // setChecked() does not emit clicked(), so OFF is selected here without running Option4_Click
    // or touching the board.
    Option4[0]->setChecked(true);
}

Backlight frmCtl::backlight() const
{
    if (Option4[0]->isChecked())
        return Backlight::Off;
    // ON2 is the fallback: it is returned whenever neither OFF nor ON1 is checked.
    return Option4[1]->isChecked() ? Backlight::On1 : Backlight::On2;
}

void frmCtl::Option4_Click(Backlight state)
{
    // Counts this handler as running until any return below, the early one included; the listener
    // is told when the outermost ends.
    const HandlerScope scope(*this);
    if (state != Backlight::Off && state != Backlight::On1 && state != Backlight::On2)
        return;
    const QColor labelColor = m_s.options.labelColor(state);
    // A user picture needs both the per-state option and a panel for this state; otherwise the
    // built-in one is shown.
    if (m_s.options.perStatePanels() && m_s.options.userPanel(state)) {
        const QString path = m_s.options.userPanelPath(state);
        // A missing file leaves the picture on the board as it is, without a box; the label colour
        // still changes.
        if (board::FileExists(path)) {
            QImage picture;
            const int code = m_userPanels.load(path, picture);
            // Zero means loaded; any other code picks the error text, and the old picture stays.
            if (code == 0)
                m_s.board.setPanelPicture(picture);
            else
                m_s.boxes.show(this, board::backlightErrorText(code), QStringLiteral("エラー"), host::MsgIcon::Error,
                               host::MsgButtons::Ok);
        }
    } else {
        m_s.board.setPanelPicture(m_s.board.builtinPanel(int(state)));
    }
    m_s.board.setLabelColor(labelColor);
}

} // namespace panel
