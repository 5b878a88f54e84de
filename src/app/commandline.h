#pragma once

class QCoreApplication;

namespace app {

// The program's own options: --help and --version, nothing else changes what
// it does. Before the application object: when the command line asks for help
// or the version, prints it and ends the program, with no display needed.
void answerHelpOrVersion(int argc, char *argv[]);

// Once the application object has taken the toolkit's own options
// (-platform, -display ...): ends the program with a message on an option
// it does not know.
void checkCommandLine(QCoreApplication &app);

} // namespace app
