#pragma once

#include <QString>

class QCoreApplication;

namespace app {

// The program's own options: --help, --version and --edit. Before the application object: when the command line asks for help
// or the version, prints it and ends the program, with no display needed.
void answerHelpOrVersion(int argc, char *argv[]);

// What the command line asks for beyond the toolkit's own options.
struct CommandLine
{
    // --edit FILE: only the fare table editor on FILE, a new route when it
    // does not exist.
    QString editPath;
};

// Once the application object has taken the toolkit's own options
// (-platform, -display ...): ends the program with a message on an option
// it does not know.
CommandLine checkCommandLine(QCoreApplication &app);

} // namespace app
