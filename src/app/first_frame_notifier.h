#pragma once

#include "core/state/notifier.h"

// Whether the register window's first frame is on screen. Start-up sets it; what the sign-in
// page does not need (the controls' style in the root view) waits for it.
// moc is shown the QObject base (it cannot see through the template), so the QML compiler knows
// this singleton is a QObject and compiles the bindings that read it.
#ifdef Q_MOC_RUN
class FirstFrameNotifier : public Notifier
#else
class FirstFrameNotifier : public StateNotifier<bool>
#endif
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ isShown NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    bool isShown() const { return state(); }
    void markShown() { setState(true); }

protected:
    void build() override {}
};
