#pragma once

#include "core/platform/clock.h"

// Clock on the system time and Qt timers.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat,
                                           std::function<void()> onTimeout) override;
};
