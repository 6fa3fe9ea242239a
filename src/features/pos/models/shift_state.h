#pragma once

#include "features/pos/models/shift.h"

#include <QMetaType>
#include <QObject>
#include <optional>

// Whether a register shift is open in the current store, and which (shiftProvider's value).
struct ShiftState {
    Q_GADGET
    Q_PROPERTY(bool hasActiveShift MEMBER hasActiveShift)
public:
    bool hasActiveShift = false;
    std::optional<Shift> activeShift;

    // A shift is open: `shift`.
    static ShiftState open(Shift shift) { return {true, std::move(shift)}; }

    friend bool operator==(const ShiftState &, const ShiftState &) = default;
};

Q_DECLARE_METATYPE(ShiftState)
