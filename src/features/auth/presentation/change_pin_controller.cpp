#include "features/auth/presentation/change_pin_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QDebug>
#include <QPointer>
#include <chrono>
#include <exception>

using namespace std::chrono_literals;

ChangePinController::ChangePinController(QObject *parent) : ScopedController(parent) {}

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
    const int length = s->get<PinLengthNotifier>().length();
    if (length == m_pinLength)
        return;
    m_pinLength = length;
    Q_EMIT pinLengthChanged();
}

void ChangePinController::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void ChangePinController::save(const QString &text)
{
    AppScope *s = scope();
    // One request at a time: a second press while the first runs sends nothing.
    if (!s || m_saving)
        return;
    const QString pin = text.trimmed();
    if (pin.size() != m_pinLength) {
        s->get<MessageBarNotifier>().showError(wrongLengthMessage(m_pinLength));
        return;
    }
    setSaving(true);
    send(pin);
}

QCoro::Task<void> ChangePinController::send(QString pin)
{
    QPointer<ChangePinController> self(this);
    AuthNotifier &auth = scope()->get<AuthNotifier>();
    bool ok = false;
    try {
        ok = co_await auth.setPin(std::move(pin));
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to set the PIN:" << e.what();
    }
    // The dialog was closed with its window: nothing is shown.
    if (!self)
        co_return;
    self->setSaving(false);
    if (!ok)
        co_return;
    self->scope()->get<MessageBarNotifier>().show(QStringLiteral("PIN successfully updated!"),
                                                  MessageBarState::Tone::Success, 4000ms);
    Q_EMIT self->saved();
}
