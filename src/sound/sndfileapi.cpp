#include "sound/sndfileapi.h"

#include <QFile>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace sound {

QString defaultSndfileLibrary()
{
    return QStringLiteral(FAREBOARD_SNDFILE_SONAME);
}

const SndfileApi *openSndfile(QString *error, const QString &library)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<SndfileApi>> opened;
    std::lock_guard lock(mutex);
    if (auto it = opened.find(library); it != opened.end())
        return it->second.get();
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("the sound file library %1 is not installed (%2)")
                         .arg(library, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    auto api = std::make_unique<SndfileApi>();
    const char *missing = nullptr;
    const auto look = [&](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn && !missing)
            missing = name;
    };
    look(api->sf_open, "sf_open");
    look(api->sf_close, "sf_close");
    look(api->sf_readf_float, "sf_readf_float");
    look(api->sf_writef_float, "sf_writef_float");
    look(api->sf_strerror, "sf_strerror");
    if (missing) {
        dlclose(handle);
        if (error)
            *error = QStringLiteral("the sound file library %1 has no %2").arg(library, QLatin1String(missing));
        return nullptr;
    }
    return opened.emplace(library, std::move(api)).first->second.get();
}

} // namespace sound
