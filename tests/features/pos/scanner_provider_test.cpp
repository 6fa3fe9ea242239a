/*
 * Checks how the scanner threshold is read from a fake preference store and how set() publishes
 * and saves it. The notifier reads the store on first use, so the fakes must be installed and
 * filled before the first get() in a scope, and each case builds a scope of its own.
 */
#include "core/platform/fakes/fake_platform.h"
#include "core/platform/fakes/fake_preference_store.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/scanner_provider.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

const QString kKey = QStringLiteral("pos_scanner_threshold_ms");

TEST(ScannerThreshold, ReadFromThePreferenceStoreOnFirstUse)
{
    struct Case {
        const char *name;
        QVariant stored; // invalid: absent
        int threshold;
    };
    // A number too large for int, such as 2^40, is clamped to the maximum, and the text "90" is
    // not converted but gives the default of 60.
    const Case cases[] = {
        {"absent", QVariant(), 60},
        {"stored", QVariant(qint64(120)), 120},
        {"zero", QVariant(qint64(0)), 0},
        {"any integer, even outside the settings' range", QVariant(qint64(-5)), -5},
        {"beyond the integer range", QVariant(qint64(1) << 40), std::numeric_limits<int>::max()},
        {"another kind of value", QVariant(QStringLiteral("90")), 60},
    };
    for (const Case &c : cases) {
        AppScope scope;
        const FakePlatform fakes = installFakePlatform(scope);
        if (c.stored.isValid())
            fakes.preferences->values.insert(kKey, c.stored);
        EXPECT_EQ(scope.get<ScannerThresholdNotifier>().state(), c.threshold) << c.name;
    }
}

TEST(ScannerThreshold, SetPublishesAndStores)
{
    AppScope scope;
    const FakePlatform fakes = installFakePlatform(scope);
    auto &threshold = scope.get<ScannerThresholdNotifier>();
    // Connected after the first read, so it counts only what set() emits.
    SignalCounter changes(&threshold, &Notifier::stateChanged);
    threshold.set(90);
    EXPECT_EQ(threshold.state(), 90);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fakes.preferences->getInt(kKey), 90);

    // A later start reads it back.
    AppScope next;
    const FakePlatform nextFakes = installFakePlatform(next);
    nextFakes.preferences->values = fakes.preferences->values;
    EXPECT_EQ(next.get<ScannerThresholdNotifier>().state(), 90);
}

} // namespace
