#include "resourcebound.h"

#include <QFile>

#include <atomic>
#include <sys/resource.h>

namespace {

std::atomic<std::size_t> largest{0};

void note(std::size_t n)
{
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) { }
}

qint64 statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

qint64 processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAREBOARD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(FAREBOARD_ASAN)
// The sanitizer owns the allocator; it tells of every allocation instead
// (declared here: not every compiler ships the header that names it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void *, std::size_t),
                                                         void (*onFree)(const volatile void *));
namespace {
void onMalloc(const volatile void *, std::size_t n)
{
    note(n);
}
void onFree(const volatile void *) { }
[[maybe_unused]] const int hooks = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace
#else
// Every request still goes to the C library's allocator; only its size is
// noted on the way.
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);

void *malloc(std::size_t n)
{
    note(n);
    return __libc_malloc(n);
}
void *calloc(std::size_t count, std::size_t n)
{
    std::size_t total = 0;
    note(__builtin_mul_overflow(count, n, &total) ? SIZE_MAX : total);
    return __libc_calloc(count, n);
}
void *realloc(void *p, std::size_t n)
{
    note(n);
    return __libc_realloc(p, n);
}
}
#endif

ResourceBound::ResourceBound()
{
    largest = 0;
    // Writing 5 resets the peak of the resident set (VmHWM) to what is resident now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    m_peakKiB = statusKiB("VmHWM:");
    m_cpuMs = processCpuMs();
}

std::size_t ResourceBound::largestAllocation() const
{
    return largest;
}

qint64 ResourceBound::peakGrowthKiB() const
{
    return statusKiB("VmHWM:") - m_peakKiB;
}

qint64 ResourceBound::cpuMs() const
{
    return processCpuMs() - m_cpuMs;
}
