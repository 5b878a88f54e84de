#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// The middle sample (the upper one of an even count); a default value for none.
template<typename T> T median(std::vector<T> v)
{
    if (v.empty())
        return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Median wall time of one call, in nanoseconds, over `rounds` rounds of
// `batch` calls each: the median shrugs off the noise of a busy machine.
template<typename F> double medianNs(F &&fn, int rounds = 31, int batch = 20)
{
    std::vector<double> samples;
    samples.reserve(size_t(rounds));
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < batch; ++i)
            fn();
        samples.push_back(double(t.nsecsElapsed()) / batch);
    }
    std::nth_element(samples.begin(), samples.begin() + rounds / 2, samples.end());
    return samples[size_t(rounds / 2)];
}

} // namespace bench
