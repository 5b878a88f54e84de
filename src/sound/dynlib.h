#pragma once

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace sound {

// A table of a library's functions is a struct with one member per function,
// written as a list: `#define TABLE(X) X(fn_a) X(fn_b)`, members
// `TABLE(FAREBOARD_DL_MEMBER)` and lookup `TABLE(FAREBOARD_DL_LOOKUP)`.
#define FAREBOARD_DL_MEMBER(name) decltype(&::name) name = nullptr;
#define FAREBOARD_DL_LOOKUP(name) look(api.name, #name);

// Finds functions in an opened library, keeping the first name not found.
class SymbolLookup
{
public:
    explicit SymbolLookup(void *handle) : m_handle(handle) { }

    template<typename Fn> void operator()(Fn &fn, const char *name)
    {
        fn = reinterpret_cast<Fn>(symbol(name));
        if (!fn && !m_missing)
            m_missing = name;
    }

    void *symbol(const char *name) const;
    const char *missing() const { return m_missing; }

private:
    void *m_handle;
    const char *m_missing = nullptr;
};

namespace detail {
// dlopen with the reason in `error` when it fails; dlclose of a library
// found incomplete, with the function it lacks in `error`.
void *openLibrary(const QString &library, const char *what, QString *error);
void closeIncomplete(void *handle, const QString &library, const char *what, const char *missing, QString *error);
} // namespace detail

// Opens a shared library once for the whole process and keeps it open, with
// a table of its functions. `lookup(api, look)` fills the table through
// `look(api.fn, "fn")` (FAREBOARD_DL_LOOKUP). A library that is missing or
// incomplete is not kept, so it is tried again next time; `error` then says
// why, naming it as `what`.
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

    void *handle = detail::openLibrary(library, what, error);
    if (!handle)
        return nullptr;
    auto api = std::make_unique<Api>();
    SymbolLookup look(handle);
    lookup(*api, look);
    if (look.missing()) {
        detail::closeIncomplete(handle, library, what, look.missing(), error);
        return nullptr;
    }
    return opened->emplace(library, api.release()).first->second;
}

} // namespace sound
