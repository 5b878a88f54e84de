#pragma once

#include <QString>

namespace host {

// A text naming the running operating system. Callers compare it with
// "Windows Vista" to choose a speech voice; here it names the Linux
// distribution and so never matches.
QString GetOsInfo();

} // namespace host
