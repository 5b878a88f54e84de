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

} // namespace host
