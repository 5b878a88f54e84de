/*
 * Wraps dlopen, dlsym and dlclose for openLibraryOnce, which opens a library, looks up its
 * functions through SymbolLookup and closes it again when one is missing.
 */
#include "sound/dynlib.h"

#include <QFile>

#include <dlfcn.h>

namespace sound {

void *SymbolLookup::symbol(const char *name) const
{
    return dlsym(m_handle, name);
}

namespace detail {

void *openLibrary(const QString &library, const char *what, QString *error)
{
    // RTLD_NOW makes an unresolved symbol fail here with a reason, not at a later call in the
    // middle of a sound.
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error)
        *error = QStringLiteral("the %1 %2 is not installed (%3)")
                     .arg(QLatin1String(what), library, QString::fromLocal8Bit(dlerror()));
    return handle;
}

void closeIncomplete(void *handle, const QString &library, const char *what, const char *missing, QString *error)
{
    dlclose(handle);
    if (error)
        *error = QStringLiteral("the %1 %2 has no %3").arg(QLatin1String(what), library, QLatin1String(missing));
}

} // namespace detail

} // namespace sound
