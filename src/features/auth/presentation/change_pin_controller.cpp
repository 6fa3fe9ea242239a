/*
 * Checks the length of a new PIN, sends it through AuthNotifier and confirms success in the
 * message bar. Attaching to a scope calls begin, which reads the required length; save then trims
 * the text, refuses a wrong length and starts the asynchronous send.
 */
#include "features/auth/presentation/change_pin_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QPointer>
#include <chrono>

using namespace std::chrono_literals;

ChangePinController::ChangePinController(QObject *parent)
    : ScopedController(parent),
      m_pinChange(new Operation(QStringLiteral("Failed to set the PIN"), this))
{
}

void ChangePinController::onAttached(AppScope &)
{
    begin();
}

QString ChangePinController::prompt() const
{
    return QStringLiteral("Enter a new %1-digit PIN code for quick lock screen access.")
        .arg(m_pinLength);
}

QString ChangePinController::wrongLengthMessage(int length)
{
    return QStringLiteral("PIN must be exactly %1 digits.").arg(length);
}

void ChangePinController::begin()
{
    AppScope *s = scope();
    if (!s)
        return;
    // A snapshot: the prompt and the check in save both use m_pinLength, so they agree with each
    // other until the next begin.
    const int length = s->get<PinLengthNotifier>().length();
    if (length == m_pinLength)
        return;
    m_pinLength = length;
    Q_EMIT pinLengthChanged();
}

void ChangePinController::save(const QString &text)
{
    AppScope *s = scope();
    // One request at a time: a second press while the first runs sends nothing.
    if (!s || m_pinChange->working())
        return;
    const QString pin = text.trimmed();
    if (pin.size() != m_pinLength) {
        s->get<MessageBarNotifier>().showError(wrongLengthMessage(m_pinLength));
        return;
    }
    send(pin);
}

// Takes the PIN by value, since save may return while the request still runs and its local text is
// then gone.
QCoro::Task<void> ChangePinController::send(QString pin)
{
    // The controller may be destroyed during the wait, so the guard is made before it and tested
    // before any member is used again.
    QPointer<ChangePinController> self(this);
    AuthNotifier &auth = scope()->get<AuthNotifier>();
    const bool ok = co_await m_pinChange->run(auth.setPin(std::move(pin)));
    // The dialog was closed with its window: nothing is shown.
    if (!self || !ok)
        co_return;
    self->scope()->get<MessageBarNotifier>().show(QStringLiteral("PIN successfully updated!"),
                                                  MessageBarState::Tone::Success, 4000ms);
    Q_EMIT self->saved();
}
