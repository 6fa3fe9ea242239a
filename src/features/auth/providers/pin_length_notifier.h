#pragma once

#include "core/state/notifier.h"

// pinLengthProvider: how many digits an operator PIN has in this workspace.
class PinLengthNotifier : public StateNotifier<int>
{
    Q_OBJECT
    Q_PROPERTY(int length READ length NOTIFY stateChanged)
public:
    static constexpr int kDefaultLength = 4;

    using StateNotifier::StateNotifier;

    int length() const { return state(); }
    void set(int length) { setState(length); }

protected:
    void build() override { setState(kDefaultLength); }
};
