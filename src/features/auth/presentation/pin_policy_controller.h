#pragma once

#include "core/state/operation.h"
#include "core/state/scoped_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

class AppScope;
class IsManagerNotifier;
class PinLengthNotifier;

// The workspace PIN length selector's logic: who sees it, the choice shown, and the policy
// change with its message.
class PinPolicyController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    // Managers only (owner or admin); follows the session and the member list.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QStringList options READ options CONSTANT)
    // The entry shown: the choice while its request runs, otherwise the policy in force (-1 for
    // a length that is not offered).
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // The running policy change; one at a time.
    Q_PROPERTY(Operation *policyChange READ policyChange CONSTANT)
public:
    static constexpr int kLengths[] = {4, 6};

    explicit PinPolicyController(QObject *parent = nullptr);

    bool available() const;
    QStringList options() const;
    int currentIndex() const;
    [[nodiscard]] Operation *policyChange() const { return m_policyChange; }

    // The operator picked the entry at `index`.
    Q_INVOKABLE void choose(int index);

    [[nodiscard]] static QString changedMessage(int length);

Q_SIGNALS:
    void availableChanged();
    void currentIndexChanged();

private:
    void onAttached(AppScope &scope) override;
    int policyIndex() const;
    QCoro::Task<void> send(int length);

    QPointer<IsManagerNotifier> m_manager;
    QPointer<PinLengthNotifier> m_pinLength;
    Operation *m_policyChange;
    // The entry picked for the running change.
    int m_pendingIndex = -1;
};
