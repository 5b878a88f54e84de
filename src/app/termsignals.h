#pragma once

#include <functional>

class QObject;

namespace app {

// A session's logout (SIGTERM) and Ctrl+C (SIGINT) end the program as its
// close box does: `exitSequence` runs once, on the user-interface thread,
// the next turn of the event loop after the signal came. The handlers stay
// while `context` lives.
void exitOnTerminationSignals(QObject *context, std::function<void()> exitSequence);

} // namespace app
