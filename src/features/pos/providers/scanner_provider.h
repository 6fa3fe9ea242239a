#pragma once

#include "core/state/notifier.h"

#include <QString>

class PreferenceStore;

// scannerThresholdProvider: the largest gap, in milliseconds, between two key-downs of one
// barcode scan. Kept per terminal in the preference store; 60 until set.
class ScannerThresholdNotifier : public StateNotifier<int>
{
    Q_OBJECT
    Q_PROPERTY(int thresholdMs READ state WRITE set NOTIFY stateChanged)
public:
    static constexpr const char *kPreferenceKey = "pos_scanner_threshold_ms";

    explicit ScannerThresholdNotifier(AppScope &scope);

    // The new threshold at once, then stored.
    Q_INVOKABLE void set(int ms);

protected:
    void build() override;

private:
    PreferenceStore &m_preferences;
};
