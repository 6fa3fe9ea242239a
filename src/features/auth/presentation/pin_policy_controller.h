#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>

class AppScope;
class IsManagerNotifier;
class PinLengthNotifier;

// The workspace PIN length selector's logic: who sees it, the choice shown, and the policy
// change with its message.
class PinPolicyController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Managers only (owner or admin); follows the session and the member list.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QStringList options READ options CONSTANT)
    // The entry shown: the choice while its request runs, otherwise the policy in force (-1 for
    // a length that is not offered).
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int kLengths[] = {4, 6};

    explicit PinPolicyController(QObject *parent = nullptr);

    // Uses `scope` instead of the one of the QML engine (tests without QML).
    void attach(AppScope &scope);

    bool available() const;
    QStringList options() const;
    int currentIndex() const;
    bool busy() const { return m_pendingIndex >= 0; }

    // The operator picked the entry at `index`.
    Q_INVOKABLE void choose(int index);

    static QString changedMessage(int length);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void availableChanged();
    void currentIndexChanged();
    void busyChanged();

private:
    int policyIndex() const;
    void setPending(int index);
    QCoro::Task<void> send(int length);

    AppScope *m_scope = nullptr;
    QPointer<IsManagerNotifier> m_manager;
    QPointer<PinLengthNotifier> m_pinLength;
    int m_pendingIndex = -1;
};
