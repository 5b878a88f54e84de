#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace bench {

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
