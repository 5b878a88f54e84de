// The keys that press the panel's buttons: the keypad's digits, and the keys
// of the [keys] settings for the other buttons. Every key is the button's own
// click, so the board does exactly what a click does.

#include "frmctl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

namespace panel {

void frmCtl::setKeys(const PanelKeys &keys)
{
    if (m_digitShortcuts.empty())
        addDigitShortcuts();
    if (m_keys == keys)
        return;
    m_keys = keys;
    for (int k = 0; k < PanelKeyCount; ++k) {
        qDeleteAll(std::exchange(m_keyShortcuts[size_t(k)], {}));
        const QList<QKeySequence> &seqs = keys.keys[size_t(k)];
        for (QAbstractButton *b : keyButtons(PanelKey(k))) {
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

void frmCtl::addDigitShortcuts()
{
    // The digits are the keypad's, whichever key block they come from; the
    // keypad's shortcuts, as its buttons, act only while it is in front.
    for (int d = 0; d <= 9; ++d) {
        QPushButton *b = CommandButton1[size_t(d)];
        auto *key = new QShortcut(QKeySequence(Qt::Key_0 + d), b);
        key->setAutoRepeat(false);
        connect(key, &QShortcut::activated, b, &QAbstractButton::click);
        b->setToolTip(keyTip({key->key()}));
        m_digitShortcuts.push_back(key);
    }
}

QList<QAbstractButton *> frmCtl::keyButtons(PanelKey key) const
{
    switch (key) {
    case PanelKey::Route:
        return {CommandButton1[10]};
    case PanelKey::Section:
        return {CommandButton1[11]};
    case PanelKey::Reset:
        return {Command1[0], Command1[1]};
    case PanelKey::Next:
        return {Command2[1]};
    case PanelKey::Back:
        return {Command2[0]};
    case PanelKey::Clear:
        return {Check1};
    case PanelKey::LateNight:
        return {Check2};
    case PanelKey::AnnounceNext:
        return {m_tapeFrame.cmdTapeNext};
    case PanelKey::AnnounceBack:
        return {m_tapeFrame.cmdTapeBack};
    case PanelKey::AnnounceStop:
        return {m_tapeFrame.cmdTapeStop};
    }
    return {};
}

} // namespace panel
