#pragma once

namespace host {

// The board's waits (the lamp test, the pause before a stop name scrolls).
// On screen a wait keeps the windows painted but holds the operator's clicks
// until it ends; tests make it instant.
class PauseService
{
public:
    virtual ~PauseService() = default;
    virtual void pause(int ms) = 0;
};

// Runs a local event loop that excludes user input for `ms` milliseconds;
// held clicks and keys run once the wait is over.
class EventLoopPause : public PauseService
{
public:
    void pause(int ms) override;
};

// Returns at once and adds up what was asked for.
class InstantPause : public PauseService
{
public:
    void pause(int ms) override { m_total += ms > 0 ? ms : 0; ++m_calls; }
    long long total() const { return m_total; }
    int calls() const { return m_calls; }

private:
    long long m_total = 0;
    int m_calls = 0;
};

} // namespace host
