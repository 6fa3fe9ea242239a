/*
 * Drives FakeClock by hand and checks what wakes at which virtual second. Coroutine sleepers and
 * timer callbacks append to one shared log, so the order of its entries is the order in which
 * advance() released them.
 */
#include "core/platform/fakes/fake_clock.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
QCoro::Task<> sleeper(FakeClock &clock, std::chrono::milliseconds d, QStringList &log, QString name)
{
    co_await clock.sleepFor(d);
    // The clock starts at 10:00:00, 36000 s into the day, so the suffix counts seconds since the
    // start: 10:00:02 gives 36002 - 36000 = 2.
    log << name + QLatin1Char('@') +
               QString::number(clock.now().time().msecsSinceStartOfDay() / 1000 - 36000);
}
} // namespace

TEST(FakeClock, SleepersAndTimersFollowVirtualTime)
{
    FakeClock clock;
    QStringList log;
    sleeper(clock, 5s, log, QStringLiteral("five"));
    sleeper(clock, 2s, log, QStringLiteral("two"));
    auto timer = clock.startTimer(3s, true, [&] {
        log << QStringLiteral("tick@") +
                   QString::number(clock.now().time().msecsSinceStartOfDay() / 1000 - 36000);
    });
    EXPECT_EQ(clock.pendingSleepers(), 2);

    clock.advance(1s);
    EXPECT_TRUE(log.isEmpty());
    // Goes from second 1 to 7 in one call, yet now() must read 2, 3, 5 and 6 as each entry falls
    // due.
    clock.advance(6s);
    EXPECT_EQ(log, (QStringList{"two@2", "tick@3", "five@5", "tick@6"}));
    EXPECT_EQ(clock.now().time(), QTime(10, 0, 7));

    timer.reset();
    clock.advance(10s);
    EXPECT_EQ(log.size(), 4) << "a destroyed timer stops";
    // Requests stay listed in call order after the sleepers wake, and the timer's interval is not
    // among them.
    EXPECT_EQ(clock.sleepRequests(), (QList<std::chrono::milliseconds>{5s, 2s}));
}

TEST(FakeClock, ZeroSleepCompletesAtOnceAndSingleShotFiresOnce)
{
    FakeClock clock;
    QStringList log;
    sleeper(clock, 0ms, log, QStringLiteral("zero"));
    EXPECT_EQ(log, QStringList{"zero@0"});
    int fired = 0;
    auto once = clock.startTimer(100ms, false, [&] { ++fired; });
    clock.advance(1s);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.activeTimers(), 0);
}
