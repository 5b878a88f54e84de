#pragma once

#include <QString>

#include <sndfile.h> // declarations only; the library is opened at run time

namespace sound {

// libsndfile's functions, looked up in its library. It is opened on the
// first sound (or early, off the user's thread, by the engine's device
// thread) rather than linked: with the codecs it pulls in it would cost
// every start.
struct SndfileApi
{
    decltype(&::sf_open) sf_open = nullptr;
    decltype(&::sf_close) sf_close = nullptr;
    decltype(&::sf_readf_float) sf_readf_float = nullptr;
    decltype(&::sf_writef_float) sf_writef_float = nullptr;
    decltype(&::sf_strerror) sf_strerror = nullptr;
};

// The library as found when the program was built (its soname).
QString defaultSndfileLibrary();

// Opens the library once for the process and keeps it; nothing, with the
// reason, when it is missing (tried again on the next call).
const SndfileApi *openSndfile(QString *error = nullptr,
                              const QString &library = defaultSndfileLibrary());

} // namespace sound
