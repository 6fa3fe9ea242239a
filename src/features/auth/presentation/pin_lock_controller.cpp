/*
 * Turns the cached member list into operator cards and collects digits until the PIN has its full
 * length. The member and PIN length notifiers drive refreshOperators() and refreshPinLength(),
 * which publish only real changes. Keypad and physical keys meet in pressKey(), where the last
 * digit calls submitPin(); that empties the PIN and hands a copy to sendPin(), which awaits the
 * sign-in. Since typing can go on meanwhile, sendPin() checks afterwards whether its refusal still
 * matters before it shows a message.
 */
#include "features/auth/presentation/pin_lock_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/auth/models/pin_keypad_key.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QPointer>

namespace
{

bool isOfferedRole(const QString &role)
{
    return role == QLatin1String("owner") || role == QLatin1String("admin") ||
           role == QLatin1String("member");
}

// A name made of blanks counts as no name: it would draw an empty card and no badge letter.
std::optional<QString> nameOf(const Member &member)
{
    const std::optional<QString> &name = member.displayName();
    if (name && name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

QString badgeOf(const QString &name)
{
    // Leading blanks are dropped before the letter is taken: " anna" gives "A".
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.left(1).toUpper();
}

QString roleText(const std::optional<QString> &role)
{
    return role.value_or(QStringLiteral("member")).toUpper();
}

} // namespace

PinLockController::PinLockController(QObject *parent)
    : ScopedController(parent), m_operators(new RecordListModel<Operator>(
                                    [](const Operator &op) { return op.userId; }, this)),
      m_signIn(new Operation(QStringLiteral("Failed to sign in by PIN"), this)),
      m_signOut(new Operation(QStringLiteral("Failed to sign out"), this))
{
}

PinLockController::~PinLockController() = default;

void PinLockController::onAttached(AppScope &scope)
{
    // The signals report later changes only, so both refreshes are also called once by hand below
    // to pick up what the notifiers already hold.
    connect(&scope.get<CachedMembersNotifier>(), &Notifier::stateChanged, this,
            &PinLockController::refreshOperators);
    connect(&scope.get<PinLengthNotifier>(), &Notifier::stateChanged, this,
            &PinLockController::refreshPinLength);
    refreshOperators();
    refreshPinLength();
}

AuthNotifier *PinLockController::auth()
{
    AppScope *s = scope();
    return s ? &s->get<AuthNotifier>() : nullptr;
}

QList<PinLockController::Operator> PinLockController::offeredOperators(const QList<Member> &members)
{
    QList<Operator> offered;
    for (const Member &member : members) {
        // The test for a missing role must come before the dereference. Role and status are
        // compared exactly, so a different spelling or case leaves the member out.
        if (member.status() != QLatin1String("active") || !member.role() ||
            !isOfferedRole(*member.role()))
            continue;
        // Whether the name is the member's own is kept in the row because selectOperator() needs
        // it. A nameless member gets the card "Operator" with badge "O", but "Cashier" with badge
        // "C" beside the keypad.
        const std::optional<QString> own = nameOf(member);
        const QString name = own.value_or(QStringLiteral("Operator"));
        offered.append({member.userId().value_or(QString()), name, roleText(member.role()),
                        badgeOf(name), own.has_value()});
    }
    return offered;
}

void PinLockController::refreshOperators()
{
    QList<Operator> next = offeredOperators(scope()->get<CachedMembersNotifier>().state());
    // An equal list stops here, so a member refresh that changes no card neither resets the rows
    // nor signals the views.
    if (next == m_operators->records())
        return;
    m_operators->setRecords(next);
    Q_EMIT operatorsChanged();
    // The highlighted card follows the selected member's place in the new list.
    Q_EMIT selectionChanged();
}

void PinLockController::refreshPinLength()
{
    const int length = scope()->get<PinLengthNotifier>().length();
    if (length == m_pinLength)
        return;
    m_pinLength = length;
    // Dots of the old length would no longer match what is typed: start the PIN over.
    setEnteredPin({});
    Q_EMIT pinLengthChanged();
}

QAbstractItemModel *PinLockController::operators()
{
    (void)scope();
    return m_operators;
}

int PinLockController::selectedIndex() const
{
    // The selection is a copy that outlives its row. If the chosen member drops out of the list,
    // this returns -1 while hasSelection() stays true and the keypad can still be used.
    if (!m_selected)
        return -1;
    const QList<Operator> &operators = m_operators->records();
    for (qsizetype i = 0; i < operators.size(); ++i) {
        if (operators.at(i).userId == m_selected->userId)
            return int(i);
    }
    return -1;
}

void PinLockController::setEnteredPin(QString pin)
{
    // Changes to m_enteredPin go through here, so the dots are told of each one, and clearing a
    // PIN that is already empty sends no signal.
    if (pin == m_enteredPin)
        return;
    m_enteredPin = std::move(pin);
    Q_EMIT enteredPinChanged();
}

void PinLockController::selectOperator(int index)
{
    const QList<Operator> &operators = m_operators->records();
    if (index < 0 || index >= operators.size())
        return;
    const Operator op = operators.at(index);
    if (!m_selected || m_selected->userId != op.userId) {
        // The card's own fallback ("Operator") is not used beside the keypad.
        m_selected =
            op.named ? Selected{op.userId, op.name, op.role, op.badge}
                     : Selected{op.userId, QStringLiteral("Cashier"), op.role, QStringLiteral("C")};
        // The PIN is emptied before the selection is announced, so listeners do not see the new
        // operator with digits typed for the previous one.
        setEnteredPin({});
        Q_EMIT selectionChanged();
        return;
    }
    setEnteredPin({});
}

void PinLockController::pressKey(const QString &key)
{
    // submitPin() reads m_selected without a test of its own; this return is what guarantees that
    // an operator is chosen.
    if (!m_selected)
        return;
    if (key == QLatin1String("C")) {
        setEnteredPin({});
    } else if (key == QLatin1String("back")) {
        if (!m_enteredPin.isEmpty())
            setEnteredPin(m_enteredPin.chopped(1));
    } else if (key.size() == 1 && key.at(0) >= QLatin1Char('0') && key.at(0) <= QLatin1Char('9')) {
        // Digits past the full length are dropped. With a length of 4 and "123" entered, "4" fills
        // the PIN and the check at the end submits it, while "back" leaves "12" and submits
        // nothing.
        if (m_enteredPin.size() < m_pinLength)
            setEnteredPin(m_enteredPin + key);
    } else {
        return;
    }
    if (m_enteredPin.size() == m_pinLength)
        submitPin();
}

bool PinLockController::handleKey(int key, bool autoRepeat)
{
    // A recognised key counts as handled even when pressKey() ignores it because no operator is
    // selected, so the event does not travel on.
    const std::optional<QString> pressed = pinKeypadKey(key, autoRepeat);
    if (pressed)
        pressKey(*pressed);
    return pressed.has_value();
}

void PinLockController::cancel()
{
    setEnteredPin({});
    if (m_selected) {
        m_selected.reset();
        Q_EMIT selectionChanged();
    }
}

void PinLockController::exitToEmailLogin()
{
    if (AuthNotifier *a = auth())
        (void)m_signOut->run(a->logout());
}

void PinLockController::submitPin()
{
    // Both values are copied first: the PIN member is emptied on the next step, and listeners to
    // the signals below may change the selection.
    const QString userId = m_selected->userId;
    const QString pin = m_enteredPin;
    // Empty at once: the operator may type again while the request runs.
    setEnteredPin({});
    Q_EMIT pinSubmitted(userId);
    sendPin(userId, pin);
}

// The parameters are taken by value because the coroutine goes on after submitPin() has returned
// and its locals are gone.
QCoro::Task<void> PinLockController::sendPin(QString userId, QString pin)
{
    AuthNotifier *a = auth();
    if (!a)
        co_return;
    QPointer<PinLockController> self(this);
    // Called for the message of a failed attempt, by which time the notifier may be gone; that
    // case and an empty message both give the general invalid-PIN text.
    const auto refusal = [auth = QPointer<AuthNotifier>(a)] {
        const QString message = auth ? auth->errorMessage() : QString();
        return message.isEmpty() ? QString::fromLatin1(kInvalidPinCode) : message;
    };
    const bool signedIn =
        co_await m_signIn->run(a->loginWithPin(std::move(userId), std::move(pin)), refusal);
    // Gone: the screen closed while the request ran (signed in, or left to the e-mail sign-in).
    if (!self || signedIn || !self->scope())
        co_return;
    // A PIN typed later (still working), a sign-in that got in meanwhile, or a sign-out still
    // under way (which dropped this attempt) speaks for the screen; the refusal is not the
    // operator's to see.
    AuthNotifier *after = self->auth();
    if (self->m_signIn->status() != Operation::Status::Failed ||
        (after && (after->isLoading() || after->isAuthenticated())))
        co_return;
    self->scope()->get<MessageBarNotifier>().show(self->m_signIn->message(),
                                                  MessageBarState::Tone::Error);
}
