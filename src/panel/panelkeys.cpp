/*
 * Holds the keys that press the panel's buttons: their setting names, their defaults, the parsing
 * of configured key text and the tooltip text. Parsing reduces each entry to a single key press
 * and drops what does not qualify, so the lists it returns hold distinct one-key sequences.
 * Nothing is kept between calls.
 */
#include "panelkeys.h"

namespace panel {

QString panelKeyName(PanelKey key)
{
    // Indexed by the value of PanelKey, so the names must stay in the enum's order; a key inserted
    // in the enum alone would shift the names after it.
    static const char *const names[PanelKeyCount] = {"route",        "section",     "reset",     "next",
                                                     "back",         "clear",       "lateNight", "announceNext",
                                                     "announceBack", "announceStop"};
    return QString::fromLatin1(names[size_t(key)]);
}

PanelKeys defaultPanelKeys()
{
    PanelKeys k;
    k[PanelKey::Route] = {QKeySequence(Qt::Key_Slash)};
    k[PanelKey::Section] = {QKeySequence(Qt::Key_Asterisk)};
    // Qt reports the main block's Return and the keypad's Enter as different keys, so both are
    // listed.
    k[PanelKey::Reset] = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    k[PanelKey::Next] = {QKeySequence(Qt::Key_PageDown)};
    k[PanelKey::Back] = {QKeySequence(Qt::Key_PageUp)};
    k[PanelKey::Clear] = {QKeySequence(Qt::Key_B)}; // a presenter remote's black-screen key
    k[PanelKey::LateNight] = {QKeySequence(Qt::Key_N)};
    k[PanelKey::AnnounceNext] = {QKeySequence(Qt::Key_F6)};
    k[PanelKey::AnnounceBack] = {QKeySequence(Qt::Key_F5)};
    k[PanelKey::AnnounceStop] = {QKeySequence(Qt::Key_Escape)};
    return k;
}

namespace {

// Looks at the key without its modifiers, so Ctrl+Left is kept back just as Left is.
bool keptByControls(QKeyCombination key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<QKeySequence> parseKeyList(const QStringList &texts, QStringList *problems)
{
    QList<QKeySequence> out;
    for (const QString &raw : texts) {
        const QString text = raw.trimmed();
        if (text.isEmpty())
            continue;
        const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
        QString problem;
        // The first test that matches names the problem. Emptiness is tested first because the
        // later tests read seq[0]. The keypad modifier is masked out of the digit test, so "5" and
        // "Num+5" are refused while "Ctrl+5" passes.
        if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown)
            problem = QStringLiteral("\"%1\" is not a key").arg(text);
        else if (seq.count() > 1)
            problem = QStringLiteral("\"%1\" is a sequence of keys; one key is pressed at a time").arg(text);
        else if (keptByControls(seq[0]))
            problem = QStringLiteral("\"%1\" is kept by the panel's scroll bars and lists").arg(text);
        else if (seq[0].key() >= Qt::Key_0 && seq[0].key() <= Qt::Key_9
                 && (seq[0].keyboardModifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            problem = QStringLiteral("\"%1\" is a digit of the keypad").arg(text);
        if (!problem.isEmpty()) {
            if (problems)
                *problems << problem;
            continue;
        }
        // Two spellings of the same key are entered once.
        if (!out.contains(seq))
            out << seq;
    }
    return out;
}

QString keyTip(const QList<QKeySequence> &keys)
{
    QStringList names;
    for (const QKeySequence &k : keys)
        names << k.toString(QKeySequence::NativeText);
    return names.isEmpty() ? QString() : QStringLiteral("キー: ") + names.join(QStringLiteral(", "));
}

} // namespace panel
