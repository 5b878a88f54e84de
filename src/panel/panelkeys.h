#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace panel {

// The panel's buttons that keys press, besides the keypad's digits 0–9,
// which are always the digit keys of both the main block and the keypad.
enum class PanelKey {
    Route, // 系統
    Section, // 区間
    Reset, // リセット, of the entry panel in front
    Next, // データ送り
    Back, // データ戻し
    Clear, // 表示消去
    LateNight, // 深夜料金
    AnnounceNext, // 放送 送り
    AnnounceBack, // 放送 戻し
    AnnounceStop, // 放送 ■
};
inline constexpr int PanelKeyCount = 10;

// The key names of the [keys] group of the extra settings file, by PanelKey.
QString panelKeyName(PanelKey key);

struct PanelKeys
{
    std::array<QList<QKeySequence>, PanelKeyCount> keys;

    const QList<QKeySequence> &operator[](PanelKey k) const { return keys[size_t(k)]; }
    QList<QKeySequence> &operator[](PanelKey k) { return keys[size_t(k)]; }
    bool operator==(const PanelKeys &) const = default;
};

// PageDown and PageUp step, as presenter remotes and foot switches send them.
PanelKeys defaultPanelKeys();

// A value of the [keys] group: one key or several, as QSettings reads a
// comma-separated list ("Return, Enter"), each in Qt's portable key text
// ("PgDown", "Ctrl+N", "Num+Enter" for the keypad's own key); an empty value
// leaves the button without a key. A key that is not one, a sequence of
// several keys, or a key the panel's controls keep for themselves (the arrows
// of the scroll bars and lists, Tab) is left out, with a problem text.
QList<QKeySequence> parseKeyList(const QStringList &texts, QStringList *problems);

// The keys of the buttons in a tooltip: "キー: PgDown, Num+3".
QString keyTip(const QList<QKeySequence> &keys);

} // namespace panel
