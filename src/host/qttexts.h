#pragma once

class QCoreApplication;

namespace host {

// Installs Qt's own Japanese texts, so that the standard buttons of every box
// read はい, いいえ, OK and キャンセル whatever the user's locale. False when the
// translation is not installed; the buttons then stay in English.
bool installJapaneseQtTexts(QCoreApplication &app);

} // namespace host
