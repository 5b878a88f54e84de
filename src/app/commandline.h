#pragma once

#include <QString>

class QCoreApplication;

namespace app {

// What the command line asks of this run.
struct CommandLine
{
    QString instance; // --instance NAME: the board's name on the session bus
};

// The program's own options: --help, --version and --instance. Before the
// application object: when the command line asks for help or the version,
// prints it and ends the program, with no display needed.
void answerHelpOrVersion(int argc, char *argv[]);

// Once the application object has taken the toolkit's own options
// (-platform, -display ...): ends the program with a message on an option
// it does not know, or on an instance name that cannot be a bus name.
CommandLine checkCommandLine(QCoreApplication &app);

} // namespace app
