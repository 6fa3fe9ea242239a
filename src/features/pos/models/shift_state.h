#pragma once

#include <QMetaType>
#include <QObject>

// Whether a register shift is open in the current store (shiftProvider's value).
struct ShiftState {
    Q_GADGET
    Q_PROPERTY(bool hasActiveShift MEMBER hasActiveShift)
public:
    bool hasActiveShift = false;
    friend bool operator==(const ShiftState &, const ShiftState &) = default;
};

Q_DECLARE_METATYPE(ShiftState)
