/*
 * Connects the shift card to ShiftNotifier: state changes come in as shiftChanged, which makes the
 * bound texts read shift() again, and user actions go out through openNow and closeNow. Each
 * action runs inside its own Operation, whose working state blocks a second start. On success a
 * notice is shown and then the matching signal emitted.
 */
#include "features/reports/presentation/shift_drawer_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/pos/providers/shift_notifier.h"
#include "features/reports/models/shift_texts.h"

#include <QPointer>

// Both operations are children of the controller and are destroyed with it.
ShiftDrawerController::ShiftDrawerController(QObject *parent)
    : ScopedController(parent),
      m_opening(new Operation(QStringLiteral("Failed to open shift"), this)),
      m_closing(new Operation(QStringLiteral("Failed to close shift"), this))
{
}

void ShiftDrawerController::onAttached(AppScope &scope)
{
    m_shifts = &scope.get<ShiftNotifier>();
    connect(m_shifts, &Notifier::stateChanged, this, &ShiftDrawerController::shiftChanged);
    // Texts read before attachment came from a default state, so bindings are told to read again.
    Q_EMIT shiftChanged();
}

ShiftState ShiftDrawerController::shift() const
{
    // Before attachment m_shifts is null, and a default state lets the getters be called anyway.
    return m_shifts ? m_shifts->state() : ShiftState{};
}

bool ShiftDrawerController::shiftOpen() const
{
    return shift().activeShift.has_value();
}

QString ShiftDrawerController::title() const
{
    return shifttexts::cardTitle(shift());
}

QString ShiftDrawerController::subtitle() const
{
    return shifttexts::cardSubtitle(shift());
}

QString ShiftDrawerController::openingPrefill() const
{
    return shifttexts::kOpeningPrefill;
}

QString ShiftDrawerController::closingPrefill() const
{
    const ShiftState state = shift();
    return shifttexts::amountPrefill(state.activeShift ? state.activeShift->openingBalance() : 0);
}

// The texts are taken by value because a coroutine can outlive the caller's strings.
QCoro::Task<bool> ShiftDrawerController::openNow(QString floatText, QString notes)
{
    AppScope *s = scope();
    // Checked before the operation is started, so a second click returns false without reaching
    // the notifier.
    if (!s || m_opening->working())
        co_return false;
    // The controller may be destroyed during the wait; this pointer then turns null.
    QPointer<ShiftDrawerController> self(this);
    // Fetched now because the scope must not be asked through a controller that may be gone after
    // the wait.
    MessageBarNotifier &messages = s->get<MessageBarNotifier>();
    auto run = m_opening->run(
        s->get<ShiftNotifier>().openShift(notes.trimmed(), shifttexts::parseAmount(floatText)));
    const bool ok = co_await std::move(run);
    // If only the controller is gone, the result can still be true: the shift was opened, but no
    // notice or signal follows.
    if (!self || !ok)
        co_return ok; // closed meanwhile, or refused: the dialog stays as it is
    messages.show(shifttexts::kOpenedNotice, MessageBarState::Tone::Success);
    Q_EMIT self->opened();
    co_return true;
}

QCoro::Task<bool> ShiftDrawerController::closeNow(QString expectedText, QString actualText,
                                                  QString notes)
{
    // Tests m_closing only, so a running open does not block a close here.
    AppScope *s = scope();
    if (!s || m_closing->working())
        co_return false;
    QPointer<ShiftDrawerController> self(this);
    MessageBarNotifier &messages = s->get<MessageBarNotifier>();
    // The expected amount comes before the actual one. Both are plain doubles, so swapping them
    // would compile unnoticed.
    auto run = m_closing->run(
        s->get<ShiftNotifier>().closeShift(notes.trimmed(), shifttexts::parseAmount(expectedText),
                                           shifttexts::parseAmount(actualText)));
    const bool ok = co_await std::move(run);
    if (!self || !ok)
        co_return ok;
    messages.show(shifttexts::kClosedNotice, MessageBarState::Tone::Success);
    Q_EMIT self->closed();
    co_return true;
}

// Dropping the returned task does not cancel it; QCoro lets the coroutine run on to its end.
void ShiftDrawerController::openShift(const QString &floatText, const QString &notes)
{
    (void)openNow(floatText, notes); // the operation reports the outcome
}

void ShiftDrawerController::closeShift(const QString &expectedText, const QString &actualText,
                                       const QString &notes)
{
    (void)closeNow(expectedText, actualText, notes);
}
