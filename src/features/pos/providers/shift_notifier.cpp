/*
 * Tracks the store's register shift through three server calls: check, open and close. Each call
 * is a coroutine that catches its failures, logs them and guards itself with a QPointer, since the
 * notifier may be destroyed during a wait. A check is started after build() and again when the
 * session moves to another store; its result replaces the state even on failure, whereas a failed
 * open or close leaves the state alone. A successful close also records the shift id in
 * LastClosedShiftNotifier.
 */
#include "features/pos/providers/shift_notifier.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/api/path_segment.h"
#include "core/json/json_read_error.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/run_soon.h"
#include "core/state/start_detached.h"
#include "features/pos/providers/last_closed_shift_notifier.h"

#include <QDebug>
#include <QPointer>

using Json = nlohmann::ordered_json;

namespace
{

const QString kShiftsPath = QStringLiteral("/api/v1/pos/shifts");

std::optional<QString> storeIdOf(const std::optional<ApiSession> &session)
{
    return session ? session->storeId() : std::nullopt;
}

// Must be called from inside a catch block, because it reads the exception being handled.
void logFailure(const char *what)
{
    qWarning().noquote() << QString::fromLatin1(what) + errorText(std::current_exception());
}

} // namespace

// m_lastStoreId is initialised through m_session, so m_session has to stay declared before it.
// Starting from the present store means a later signal for that same store asks nothing.
ShiftNotifier::ShiftNotifier(AppScope &scope)
    : StateNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_lastStoreId(storeIdOf(m_session.state()))
{
    // Connected to a slot of its own instead of being watched, so a session change that keeps the
    // store does not reset the shift through build().
    connect(&m_session, &Notifier::stateChanged, this, &ShiftNotifier::onSessionChanged);
}

void ShiftNotifier::build()
{
    setState({});
    runSoon(this, [this] {
        startDetached(checkActiveShift(), QStringLiteral("Failed to check the active shift"));
    });
}

void ShiftNotifier::onSessionChanged()
{
    const std::optional<QString> storeId = storeIdOf(m_session.state());
    const bool changed = storeId != m_lastStoreId;
    // Recorded even when there is no store: going from store A to none and back to A counts as two
    // changes, and the second one asks again.
    m_lastStoreId = storeId;
    if (changed && storeId)
        startDetached(checkActiveShift(), QStringLiteral("Failed to check the active shift"));
}

QCoro::Task<> ShiftNotifier::checkActiveShift()
{
    if (!storeIdOf(m_session.state()))
        co_return;
    QPointer<ShiftNotifier> self(this);
    ShiftState next;
    try {
        auto request =
            scope().get<HttpClient>().sendForReply("GET", kShiftsPath + "/active", {}, nullptr, {});
        const HttpReply reply = co_await std::move(request);
        if (reply.bodyNotJson)
            throw JsonReadError(QStringLiteral("The active shift is not JSON"));
        // A JSON null leaves next at its default, no open shift, without logging; an array or a
        // number throws, and the handler ends in the same state but logs it.
        if (!reply.body.is_null()) {
            if (!reply.body.is_object())
                throw JsonReadError(QStringLiteral("The active shift is not an object"));
            next = ShiftState::open(shiftFromJson(reply.body));
        }
    } catch (...) {
        logFailure("Failed to check the active shift: ");
        next = {};
    }
    if (self)
        self->setState(std::move(next));
}

QCoro::Task<bool> ShiftNotifier::openShift(QString notes, double openingBalance)
{
    QPointer<ShiftNotifier> self(this);
    try {
        // Each inner pair starts with a string, so nlohmann::json builds an object from the list,
        // not an array. The notes are converted to UTF-8 because the library does not take a
        // QString by itself.
        const Json body{{"opening_balance", openingBalance}, {"notes", notes.toStdString()}};
        auto request = scope().get<HttpClient>().sendForReply("POST", kShiftsPath, {}, body, {});
        const HttpReply reply = co_await std::move(request);
        if (reply.bodyNotJson || !reply.body.is_object())
            throw JsonReadError(QStringLiteral("The opened shift is not an object"));
        // The reply is parsed before the state is touched, so an unreadable shift returns false
        // and leaves the previous state in place.
        ShiftState next = ShiftState::open(shiftFromJson(reply.body));
        if (self)
            self->setState(std::move(next));
        co_return true;
    } catch (...) {
        logFailure("Failed to open shift: ");
    }
    co_return false;
}

QCoro::Task<bool> ShiftNotifier::closeShift(QString notes, double closingBalance,
                                            double actualBalance)
{
    if (!state().activeShift)
        co_return false;
    // The id is copied before the wait, as an overlapping operation may replace the state
    // meanwhile; the copy also names the closed shift at the end.
    const QString shiftId = state().activeShift->id();
    // The id becomes part of the request path, so one that does not fit as a single segment is
    // refused before anything is sent.
    if (!api::isPathSegment(shiftId)) {
        qWarning().noquote() << QStringLiteral("Failed to close shift: the shift id is not usable");
        co_return false;
    }
    QPointer<ShiftNotifier> self(this);
    AppScope &scope = this->scope();
    try {
        const Json body{{"closing_balance", closingBalance},
                        {"actual_balance", actualBalance},
                        {"notes", notes.toStdString()}};
        auto request = scope.get<HttpClient>().sendForReply(
            "POST", kShiftsPath + QLatin1Char('/') + shiftId + QStringLiteral("/close"), {}, body,
            {});
        co_await std::move(request);
    } catch (...) {
        logFailure("Failed to close shift: ");
        co_return false;
    }
    // The server has accepted the close by now, so the answer is true even if the notifier is gone
    // and no state can be updated.
    if (!self)
        co_return true;
    // The open shift is cleared first, so whoever reacts to the last closed shift already finds
    // none open here.
    self->setState({});
    scope.get<LastClosedShiftNotifier>().set(shiftId);
    co_return true;
}
