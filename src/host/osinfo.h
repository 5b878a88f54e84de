#pragma once

#include <QString>

namespace host {

// A text naming the running operating system. Callers compare it with
// "Windows Vista" to choose a speech voice; here it names the Linux
// distribution and so never matches.
QString GetOsInfo();

// The executable's file name without its extension ("274" for 274 and
// 274.exe), from the running program: the model number shown and the
// name the sound channels go by.
QString executableBaseName();
// The same for a given executable's path: the settings file is named after it.
QString executableBaseName(const QString &executable);

} // namespace host
