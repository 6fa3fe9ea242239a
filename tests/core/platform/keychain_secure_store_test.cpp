/*
 * Takes one entry through missing, written, overwritten and removed, awaiting each step before the
 * next because every check depends on the state the last one left.
 */
#include "core/platform/keychain_secure_store.h"
#include "support/test_support.h"

#include <QUuid>
#include <gtest/gtest.h>

TEST(KeychainSecureStore, WritesReadsAndRemovesAgainstTheRealSecretService)
{
    KeychainSecureStore store(QStringLiteral("Vidivo POS tests"));
    // A fresh UUID for each run keeps the first read empty even if an earlier run stopped before
    // its remove.
    const QString key =
        QStringLiteral("test.key.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    runTask(store.write(key, QStringLiteral("sécret wert")));
    EXPECT_EQ(runTask(store.read(key)), QStringLiteral("sécret wert"));
    runTask(store.write(key, QStringLiteral("second")));
    EXPECT_EQ(runTask(store.read(key)), QStringLiteral("second"));
    runTask(store.remove(key));
    EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    runTask(store.remove(key)); // removing a missing entry is not a failure
}
