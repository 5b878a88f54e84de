/*
 * Looks up libsndfile's functions at run time through openLibraryOnce, and supplies the library
 * name set at build time.
 */
#include "sound/sndfileapi.h"

#include "sound/dynlib.h"

namespace sound {

QString defaultSndfileLibrary()
{
    return QStringLiteral(FAREBOARD_SNDFILE_SONAME);
}

const SndfileApi *openSndfile(QString *error, const QString &library)
{
    return openLibraryOnce<SndfileApi>(library, "sound file library", error, [](SndfileApi &api, SymbolLookup &look) {
        FAREBOARD_SNDFILE_FUNCTIONS(FAREBOARD_DL_LOOKUP)
    });
}

} // namespace sound
