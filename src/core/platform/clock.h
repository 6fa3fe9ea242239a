#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

// A running timer of a Clock; destroying it stops the timer.
class ClockTimer
{
public:
    virtual ~ClockTimer() = default;
};

// "Now", sleeps and timers; the tests replace it with a clock on virtual time.
class Clock
{
public:
    virtual ~Clock() = default;

    // The current time in the local time zone.
    virtual QDateTime now() const = 0;
    // Completes after `duration` (at once for zero or negative durations).
    virtual QCoro::Task<> sleepFor(std::chrono::milliseconds duration) = 0;
    // Calls `onTimeout` after `interval`, and again every `interval` when `repeat` is set,
    // until the returned handle is destroyed.
    virtual std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat,
                                                   std::function<void()> onTimeout) = 0;
};
