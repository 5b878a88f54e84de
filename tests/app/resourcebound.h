#pragma once

// What one piece of work costs this process: the largest single allocation
// asked of the C library, the growth of the resident set's peak, and the
// processor time. Hostile files are read under such a bound, generous for a
// slow machine and tight enough that a gigabyte for a few bytes shows.

#include <QtGlobal>

#include <cstddef>

class ResourceBound
{
public:
    ResourceBound(); // starts measuring
    std::size_t largestAllocation() const; // bytes, since the start
    qint64 peakGrowthKiB() const; // of the resident set's peak
    qint64 cpuMs() const;

private:
    qint64 m_peakKiB;
    qint64 m_cpuMs;
};
