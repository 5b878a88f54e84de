#pragma once

#include "sound/dynlib.h"

#include <QString>

#include <sndfile.h> // declarations only; the library is opened at run time

namespace sound {

// libsndfile's functions, looked up in its library. It is opened on the
// first sound (or early, off the user's thread, by the engine's device
// thread) rather than linked: with the codecs it pulls in it would cost
// every start.
#define FAREBOARD_SNDFILE_FUNCTIONS(X)                                                                                 \
    X(sf_open)                                                                                                         \
    X(sf_close)                                                                                                        \
    X(sf_readf_float)                                                                                                  \
    X(sf_writef_float)                                                                                                 \
    X(sf_strerror)

struct SndfileApi
{
    FAREBOARD_SNDFILE_FUNCTIONS(FAREBOARD_DL_MEMBER)
};

// The library as found when the program was built (its soname).
QString defaultSndfileLibrary();

// Opens the library once for the process and keeps it; nothing, with the
// reason, when it is missing (tried again on the next call).
const SndfileApi *openSndfile(QString *error = nullptr, const QString &library = defaultSndfileLibrary());

} // namespace sound
