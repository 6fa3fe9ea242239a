#pragma once

#include "core/state/operation.h"
#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/auth/models/member.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

class AppScope;
class AuthNotifier;

// One card of the lock screen's operator grid.
struct LockOperator {
    Q_GADGET
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString badge MEMBER badge)
public:
    QString userId;
    QString name;
    QString role; // upper case
    QString badge;
    // Whether the member has a name of their own (else the card shows "Operator").
    bool named = false;
    friend bool operator==(const LockOperator &, const LockOperator &) = default;
};

// The lock screen's logic: which members are offered as operators, the chosen operator, the
// digits typed so far (keypad and physical keys), the PIN sign-in on the last digit and the exit
// to e-mail sign-in. The PIN itself is never published to QML: the dots need only its length.
class PinLockController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    // The offered members (LockOperator rows: userId, name, role, badge).
    Q_PROPERTY(QAbstractItemModel *operators READ operators CONSTANT)
    Q_PROPERTY(bool hasOperators READ hasOperators NOTIFY operatorsChanged)
    // Position of the selected operator in `operators`; -1 when none or no longer offered.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedUserId READ selectedUserId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedRole READ selectedRole NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedBadge READ selectedBadge NOTIFY selectionChanged)
    Q_PROPERTY(int enteredLength READ enteredLength NOTIFY enteredPinChanged)
    Q_PROPERTY(int pinLength READ pinLength NOTIFY pinLengthChanged)
    // The PIN sign-ins sent from this page (failed: the message shown) and the exit's sign-out.
    Q_PROPERTY(Operation *signIn READ signIn CONSTANT)
    Q_PROPERTY(Operation *signOut READ signOut CONSTANT)
public:
    static constexpr const char *kInvalidPinCode = "Invalid PIN code.";

    using Operator = LockOperator;
    // The operator shown beside the keypad (its own fallbacks).
    struct Selected {
        QString userId;
        QString name;
        QString role;
        QString badge;
    };

    explicit PinLockController(QObject *parent = nullptr);
    ~PinLockController() override;

    // The members offered as operators: active owners, admins and members, in list order.
    [[nodiscard]] static QList<Operator> offeredOperators(const QList<Member> &members);

    // Reading it finds the scope first, so a view bound to it gets its rows while it is being
    // made (not one layout later, after the "no operators" notice was shown).
    QAbstractItemModel *operators();
    const QList<Operator> &operatorList() const { return m_operators->records(); }
    bool hasOperators() const { return !m_operators->records().isEmpty(); }
    int selectedIndex() const;
    bool hasSelection() const { return m_selected.has_value(); }
    QString selectedUserId() const { return m_selected ? m_selected->userId : QString(); }
    QString selectedName() const { return m_selected ? m_selected->name : QString(); }
    QString selectedRole() const { return m_selected ? m_selected->role : QString(); }
    QString selectedBadge() const { return m_selected ? m_selected->badge : QString(); }
    // The digits typed so far (C++ only).
    const QString &enteredPin() const { return m_enteredPin; }
    int enteredLength() const { return int(m_enteredPin.size()); }
    int pinLength() const { return m_pinLength; }
    [[nodiscard]] Operation *signIn() const { return m_signIn; }
    [[nodiscard]] Operation *signOut() const { return m_signOut; }

    // A tap on the card at `index`: selects that operator and empties the PIN (the selected one
    // again: only empties the PIN).
    Q_INVOKABLE void selectOperator(int index);
    // A keypad key: "C", "back" or one digit.
    Q_INVOKABLE void pressKey(const QString &key);
    // A physical key press; false when the key is not ours (the event goes on).
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat);
    // Clears the selection and the PIN.
    Q_INVOKABLE void cancel();
    // Signs out; the guard then shows the e-mail sign-in.
    Q_INVOKABLE void exitToEmailLogin();

Q_SIGNALS:
    // The offered operators changed.
    void operatorsChanged();
    void selectionChanged();
    void enteredPinChanged();
    void pinLengthChanged();
    // A PIN sign-in was sent for `userId` (the PIN is not given out).
    void pinSubmitted(const QString &userId);

private:
    void onAttached(AppScope &scope) override;
    AuthNotifier *auth();
    void refreshOperators();
    void refreshPinLength();
    void setEnteredPin(QString pin);
    void submitPin();
    QCoro::Task<void> sendPin(QString userId, QString pin);

    RecordListModel<Operator> *m_operators;
    std::optional<Selected> m_selected;
    QString m_enteredPin;
    int m_pinLength = 4;
    Operation *m_signIn;
    Operation *m_signOut;
};

Q_DECLARE_METATYPE(LockOperator)
