/*
 * Shows one message at a time and hides it by timer. show() publishes a state with the next serial
 * and starts the timer, whose callback hides the bar only while that serial is current.
 */
#include "core/messages/message_bar_notifier.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"

MessageBarNotifier::MessageBarNotifier(AppScope &scope) : StateNotifier(scope) {}

MessageBarNotifier::~MessageBarNotifier() = default;

void MessageBarNotifier::build()
{
    // The timer goes first: the new state puts serial back to 0, so a leftover callback could
    // match a later message.
    m_hideTimer.reset();
    setState({});
}

void MessageBarNotifier::show(const QString &text, MessageBarState::Tone tone,
                              std::chrono::milliseconds duration)
{
    MessageBarState next{text, tone, true, state().serial + 1};
    setState(std::move(next));
    const int serial = state().serial;
    m_hideTimer = scope().get<Clock>().startTimer(duration, false, [this, serial] {
        // The timer is not destroyed from its own callback; the next show or dismiss drops it.
        if (state().serial == serial)
            hide();
    });
}

void MessageBarNotifier::dismiss()
{
    m_hideTimer.reset();
    hide();
}

void MessageBarNotifier::hide()
{
    if (!state().shown)
        return;
    MessageBarState next = state();
    next.shown = false;
    setState(std::move(next));
}
