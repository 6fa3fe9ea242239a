#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/shift_state.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class ApiSessionNotifier;

// The register shift of the current store (shiftProvider). The store's open shift is asked for
// right after creation and whenever a session names another store than the session before it
// (no session counts as no store, so unlocking into the same store asks again); the settings
// screen opens and closes shifts. Operations overlap freely: whichever reply arrives last
// writes the state.
class ShiftNotifier : public StateNotifier<ShiftState>
{
    Q_OBJECT
    Q_PROPERTY(bool hasActiveShift READ hasActiveShift NOTIFY stateChanged)
public:
    explicit ShiftNotifier(AppScope &scope);

    bool hasActiveShift() const { return state().hasActiveShift; }

    // Reads the store's open shift; an empty reply and every failure mean none is open. Nothing
    // is asked without a session that names a store.
    QCoro::Task<> checkActiveShift();

    // Opens a shift with the cash float; true once the server answered with the new shift. A
    // failure keeps the state. Never throws.
    QCoro::Task<bool> openShift(QString notes, double openingBalance);

    // Closes the open shift with the expected and counted cash; true once the server accepted,
    // after which no shift is open and lastClosedShiftProvider names the closed one. Without an
    // open shift nothing is sent (false); a failure keeps both states. Never throws.
    QCoro::Task<bool> closeShift(QString notes, double closingBalance, double actualBalance);

protected:
    void build() override;

private:
    void onSessionChanged();

    ApiSessionNotifier &m_session;
    // The store id of the session seen last (none without a session).
    std::optional<QString> m_lastStoreId;
};
