#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/shift_state.h"

// The register shift of the current store (shiftProvider). Shifts are opened and closed from the
// settings screen; until a shift has been opened the state says none is open.
class ShiftNotifier : public StateNotifier<ShiftState>
{
    Q_OBJECT
    Q_PROPERTY(bool hasActiveShift READ hasActiveShift NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    bool hasActiveShift() const { return state().hasActiveShift; }

protected:
    void build() override { setState({}); }
};
