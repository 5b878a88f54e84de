#pragma once

#include <QFile>
#include <QString>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace sound {

// Opens a shared library once for the whole process and keeps it open, with
// a table of its functions. `lookup(api, symbol)` fills the table through
// `symbol(name)` and returns the name of the first function it did not find,
// or nullptr. A library that is missing or incomplete is not kept, so it is
// tried again next time; `error` then says why, naming it as `what`.
//
// The tables are never freed, as the libraries are never closed: an engine
// or a renderer may be destroyed after static destruction has begun (from an
// atexit handler or a static object of a tool or a test) and still calls
// through its table then.
template<typename Api, typename Lookup>
Api *openLibraryOnce(const QString &library, const char *what, QString *error, Lookup &&lookup)
{
    static auto *const mutex = new std::mutex;
    static auto *const opened = new std::map<QString, Api *>;
    std::lock_guard lock(*mutex);
    if (auto it = opened->find(library); it != opened->end())
        return it->second;

    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("the %1 %2 is not installed (%3)")
                         .arg(QLatin1String(what), library, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    auto api = std::make_unique<Api>();
    const auto symbol = [handle](const char *name) { return dlsym(handle, name); };
    if (const char *missing = lookup(*api, symbol)) {
        dlclose(handle);
        if (error)
            *error = QStringLiteral("the %1 %2 has no %3")
                         .arg(QLatin1String(what), library, QLatin1String(missing));
        return nullptr;
    }
    return opened->emplace(library, api.release()).first->second;
}

} // namespace sound
