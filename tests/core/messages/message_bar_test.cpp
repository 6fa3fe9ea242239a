/*
 * Drives the message bar on a fake clock, so durations are checked to the millisecond without real
 * waiting. Showing a message starts its own hide timer and replaces the one before it; dismissing
 * hides the bar at once.
 */
#include "core/messages/message_bar_notifier.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(MessageBar, EachMessageHidesAfterItsOwnDuration)
{
    AppScope scope;
    FakePlatform platform = installFakePlatform(scope);
    auto &bar = scope.get<MessageBarNotifier>();
    SignalCounter changes(&bar, &Notifier::stateChanged);

    // No duration is passed, so the default applies: still shown at 3999 ms, hidden at 4000 ms.
    bar.show("Saved", MessageBarState::Tone::Success);
    EXPECT_TRUE(bar.shown());
    EXPECT_EQ(bar.text(), "Saved");
    EXPECT_EQ(bar.tone(), MessageBarState::Tone::Success);
    EXPECT_EQ(changes.count(), 1);

    platform.clock->advance(3999ms);
    EXPECT_TRUE(bar.shown());
    platform.clock->advance(1ms);
    EXPECT_FALSE(bar.shown());
    EXPECT_EQ(bar.text(), "Saved") << "the text stays while the bar slides away";

    // A newer message replaces the shown one and keeps its own time; the older timer is gone.
    bar.show("First", MessageBarState::Tone::Info, 4000ms);
    platform.clock->advance(3000ms);
    bar.show("Second", MessageBarState::Tone::Error, 2000ms);
    EXPECT_TRUE(bar.isError());
    // This is 4500 ms after "First", past its 4000 ms, but 1500 ms into the 2000 ms of "Second".
    platform.clock->advance(1500ms);
    EXPECT_TRUE(bar.shown()) << "the first message's timer must not hide the second";
    platform.clock->advance(500ms);
    EXPECT_FALSE(bar.shown());
}

TEST(MessageBar, RepeatingTheSameTextRestartsTheBar)
{
    AppScope scope;
    FakePlatform platform = installFakePlatform(scope);
    auto &bar = scope.get<MessageBarNotifier>();

    bar.showError("Invalid PIN code.");
    const int first = bar.serial();
    platform.clock->advance(3000ms);
    bar.showError("Invalid PIN code.");
    // The text is the same both times, so the larger serial is what tells the two messages apart.
    EXPECT_GT(bar.serial(), first);
    // Six seconds after the first call but three after the repeat, which counts from its own
    // start.
    platform.clock->advance(3000ms);
    EXPECT_TRUE(bar.shown());

    bar.dismiss();
    EXPECT_FALSE(bar.shown());
    platform.clock->advance(10s);
    EXPECT_FALSE(bar.shown());
}
