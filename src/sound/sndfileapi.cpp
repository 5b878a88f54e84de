#include "sound/sndfileapi.h"

#include "sound/dynlib.h"

namespace sound {

QString defaultSndfileLibrary()
{
    return QStringLiteral(FAREBOARD_SNDFILE_SONAME);
}

const SndfileApi *openSndfile(QString *error, const QString &library)
{
    return openLibraryOnce<SndfileApi>(library, "sound file library", error, [](SndfileApi &api, auto symbol) {
        const char *missing = nullptr;
        const auto look = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(symbol(name));
            if (!fn && !missing)
                missing = name;
        };
        look(api.sf_open, "sf_open");
        look(api.sf_close, "sf_close");
        look(api.sf_readf_float, "sf_readf_float");
        look(api.sf_writef_float, "sf_writef_float");
        look(api.sf_strerror, "sf_strerror");
        return missing;
    });
}

} // namespace sound
