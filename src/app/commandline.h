#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QCoreApplication;

namespace app {

// What the command line asks of this run, beyond the settings: the board's
// scale and the screen it fills, its name on the session bus, or only the
// fare table editor.
struct CommandLine
{
    std::optional<qreal> boardScale;
    std::optional<int> boardScreen;
    // --edit FILE: the fare table editor alone on FILE, a new route when it
    // does not exist.
    QString editPath;
    QString instance; // --instance NAME
};

// The program's own options. Before the application object: when the command line asks for help
// or the version, prints it and ends the program, with no display needed.
void answerHelpOrVersion(int argc, char *argv[]);

// Once the application object has taken the toolkit's own options
// (-platform, -display ...): ends the program with a message on an option
// it does not know or a value it cannot take.
CommandLine checkCommandLine(QCoreApplication &app);

} // namespace app
