#pragma once

#include <QByteArray>

class QWidget;

namespace host {

// The suite's version box: shows the text (code page 932, lines joined by
// CR LF) modally to the owner and returns when it is closed.
void Call_dlg110(QWidget *owner, int kind, const QByteArray &text);

} // namespace host
