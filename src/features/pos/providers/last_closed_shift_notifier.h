#pragma once

#include "core/state/notifier.h"

#include <QString>
#include <optional>

// The id of the shift closed last in this program run (lastClosedShiftProvider); memory only.
class LastClosedShiftNotifier : public StateNotifier<std::optional<QString>>
{
    Q_OBJECT
    Q_PROPERTY(bool hasShift READ hasShift NOTIFY stateChanged)
    Q_PROPERTY(QString shiftId READ shiftId NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    void set(std::optional<QString> shiftId) { setState(std::move(shiftId)); }
    bool hasShift() const { return state().has_value(); }
    QString shiftId() const { return state().value_or(QString()); }

protected:
    void build() override { setState(std::nullopt); }
};
