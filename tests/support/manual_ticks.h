#pragma once
#include "utils/tick_source.h"

// A tick source the test fires by hand; it counts its starts and keeps the last period.
class ManualTicks final : public TickSource {
public:
    bool active = false;
    int starts = 0;
    int interval = 0;
    void start(int ms) override
    {
        active = true;
        ++starts;
        interval = ms;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire() { emit tick(); }
};
