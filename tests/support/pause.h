#pragma once

#include "host/pause.h"

namespace host {

// Returns at once and adds up what was asked for.
class InstantPause : public PauseService
{
public:
    void pause(int ms) override
    {
        m_total += ms > 0 ? ms : 0;
        ++m_calls;
    }
    long long total() const { return m_total; }
    int calls() const { return m_calls; }

private:
    long long m_total = 0;
    int m_calls = 0;
};

} // namespace host
