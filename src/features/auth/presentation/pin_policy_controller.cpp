/*
 * Shows the workspace's PIN length as an index into kLengths and sends a newly picked one through
 * AuthNotifier. choose() checks the pick, keeps it in m_pendingIndex and calls send().
 * currentIndex() answers with that pick while m_policyChange is working and otherwise looks up the
 * length in PinLengthNotifier, so a failed change falls back to the policy in force without extra
 * code.
 */
#include "features/auth/presentation/pin_policy_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/is_manager_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QPointer>
#include <algorithm>
#include <iterator>

PinPolicyController::PinPolicyController(QObject *parent)
    : ScopedController(parent),
      m_policyChange(new Operation(QStringLiteral("Failed to change the PIN length"), this))
{
    // The box shows the pick while the change runs, then the policy in force again.
    connect(m_policyChange, &Operation::changed, this, &PinPolicyController::currentIndexChanged);
}

void PinPolicyController::onAttached(AppScope &scope)
{
    // Until this runs both pointers are null, so available() is false and policyIndex() is -1; the
    // signals at the end make bound views read again.
    m_manager = &scope.get<IsManagerNotifier>();
    m_pinLength = &scope.get<PinLengthNotifier>();
    connect(m_manager, &Notifier::stateChanged, this, &PinPolicyController::availableChanged);
    connect(m_pinLength, &Notifier::stateChanged, this, &PinPolicyController::currentIndexChanged);
    Q_EMIT availableChanged();
    Q_EMIT currentIndexChanged();
}

bool PinPolicyController::available() const
{
    return m_manager && m_manager->value();
}

QStringList PinPolicyController::options() const
{
    QStringList out;
    for (int length : kLengths)
        out.append(QStringLiteral("%1-Digit PIN").arg(length));
    return out;
}

int PinPolicyController::policyIndex() const
{
    if (!m_pinLength)
        return -1;
    // A length of 6 gives index 1; a length of 5 is not offered and gives -1.
    const auto it = std::find(std::begin(kLengths), std::end(kLengths), m_pinLength->length());
    return it == std::end(kLengths) ? -1 : int(it - std::begin(kLengths));
}

int PinPolicyController::currentIndex() const
{
    return m_policyChange->working() ? m_pendingIndex : policyIndex();
}

QString PinPolicyController::changedMessage(int length)
{
    return QStringLiteral("PIN Policy changed to %1-digits!").arg(length);
}

void PinPolicyController::choose(int index)
{
    // One change at a time; re-picking the policy in force changes nothing.
    if (!scope() || m_policyChange->working() || index < 0 || index >= int(std::size(kLengths)) ||
        index == policyIndex()) {
        // Signalled although nothing changed, so a view that already moved to the refused entry
        // reads the right index again.
        Q_EMIT currentIndexChanged();
        return;
    }
    // Stored before send(), because currentIndex() returns it as soon as the operation is working.
    m_pendingIndex = index;
    send(kLengths[index]);
}

QCoro::Task<void> PinPolicyController::send(int length)
{
    QPointer<PinPolicyController> self(this);
    AuthNotifier &auth = scope()->get<AuthNotifier>();
    const bool ok = co_await m_policyChange->run(auth.updatePinLengthPolicy(length));
    if (!self)
        co_return;
    // The message names the length chosen; the drop-down shows the policy the server set.
    if (ok)
        self->scope()->get<MessageBarNotifier>().showSuccess(changedMessage(length));
}
