/*
 * Carries the scan threshold between the preference store and the state. build() reads the stored
 * number or takes the default, and set() publishes before it writes, without range checks of its
 * own.
 */
#include "features/pos/providers/scanner_provider.h"

#include "core/platform/preference_store.h"
#include "core/state/app_scope.h"
#include "features/pos/models/scan_rules.h"

#include <algorithm>
#include <limits>

ScannerThresholdNotifier::ScannerThresholdNotifier(AppScope &scope)
    : StateNotifier(scope), m_preferences(scope.get<PreferenceStore>())
{
}

void ScannerThresholdNotifier::build()
{
    // The stored number can be wider than int: 3000000000 becomes 2147483647 below instead of
    // wrapping to a negative threshold.
    const auto stored = m_preferences.getInt(QString::fromLatin1(kPreferenceKey));
    if (!stored) {
        setState(scanrules::kDefaultThresholdMs);
        return;
    }
    // A value beyond the integer range (a hand-edited file) is taken at its nearest end.
    setState(int(std::clamp<qint64>(*stored, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())));
}

void ScannerThresholdNotifier::set(int ms)
{
    setState(ms);
    m_preferences.setInt(QString::fromLatin1(kPreferenceKey), ms);
}
