#pragma once

#include <QList>
#include <QString>
#include <optional>

// A feature of the register that the business template switches on and the operator can toggle.
enum class FeatureFlag {
    tableManagement,
    kitchenOrder,
    barcodeCheckout,
    productVariants,
    shelfLocation,
    serviceCharge,
    splitBill,
    appointmentScheduling,
    customerSelection,
    orderTypeTakeaway,
    orderTypeDineIn,
    orderTypeDelivery,
    discount,
    shiftTracking,
};

// Every flag, in declaration order (the settings screen's list).
QList<FeatureFlag> allFeatureFlags();

// The name in code: "tableManagement", ...
[[nodiscard]] QString enumName(FeatureFlag flag);
[[nodiscard]] std::optional<FeatureFlag> featureFlagFromName(const QString &name);

// The settings screen's title and description.
QString featureFlagTitle(FeatureFlag flag);
QString featureFlagDescription(FeatureFlag flag);
