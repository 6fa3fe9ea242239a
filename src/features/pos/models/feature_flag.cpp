/*
 * Answers every question about a flag's texts from one constant table, searched linearly. Lookups
 * by flag go through textOf, while featureFlagFromName scans the names itself. The row order is
 * also the order allFeatureFlags reports, so rows have to follow the enum's declaration. A new
 * flag needs a row here, or it is absent from that list and cannot be found by name.
 */
#include "features/pos/models/feature_flag.h"

namespace
{

// The pointers refer to string literals, which live as long as the program, so nothing here owns
// or frees them.
struct FlagText {
    FeatureFlag flag;
    const char *name;
    const char *title;
    const char *description;
};

constexpr FlagText kFlags[] = {
    {FeatureFlag::tableManagement, "tableManagement", "Table Management",
     "Manage dining tables, floor layouts, and seating capacity"},
    {FeatureFlag::kitchenOrder, "kitchenOrder", "Kitchen Orders (KOT)",
     "Send order tickets directly to the kitchen queue"},
    {FeatureFlag::barcodeCheckout, "barcodeCheckout", "Barcode Checkout",
     "Optimized checkout workflow for barcode scanners"},
    {FeatureFlag::productVariants, "productVariants", "Product Variants",
     "Manage sizes, colors, and multiple variants of products"},
    {FeatureFlag::shelfLocation, "shelfLocation", "Shelf Location",
     "Display product aisle and shelf details during checkout"},
    {FeatureFlag::serviceCharge, "serviceCharge", "Service Charge",
     "Automatically add service charge tax to dining bills"},
    {FeatureFlag::splitBill, "splitBill", "Split Bill",
     "Allow split payments and shared table bills"},
    {FeatureFlag::appointmentScheduling, "appointmentScheduling", "Appointment Scheduling",
     "Manage appointments, bookings, and service durations"},
    {FeatureFlag::customerSelection, "customerSelection", "Customer Management",
     "Track loyalty customers, contact info, and purchase histories"},
    {FeatureFlag::orderTypeTakeaway, "orderTypeTakeaway", "Support Takeaway",
     "Enable in-store checkout and pickup orders"},
    {FeatureFlag::orderTypeDineIn, "orderTypeDineIn", "Support Dine-in",
     "Enable table service and dine-in dining options"},
    {FeatureFlag::orderTypeDelivery, "orderTypeDelivery", "Support Delivery",
     "Enable delivery tracking and logistics settings"},
    {FeatureFlag::discount, "discount", "Discount Application",
     "Allow cashier to apply percentage or cash discounts to orders"},
    {FeatureFlag::shiftTracking, "shiftTracking", "Shift Drawer Tracking",
     "Enforce cashier shift drawer tracking and opening float checks"},
};

// The reference points into the constant table and stays valid after the call.
const FlagText &textOf(FeatureFlag flag)
{
    for (const FlagText &t : kFlags) {
        if (t.flag == flag)
            return t;
    }
    // Gives the function a result for a value without a row, which then reads as the first row,
    // tableManagement.
    return kFlags[0];
}

} // namespace

QList<FeatureFlag> allFeatureFlags()
{
    QList<FeatureFlag> all;
    for (const FlagText &t : kFlags)
        all.append(t.flag);
    return all;
}

QString enumName(FeatureFlag flag)
{
    // Latin-1 decoding takes one character per byte, so the table's texts have to stay plain ASCII
    // to come out unchanged.
    return QString::fromLatin1(textOf(flag).name);
}

std::optional<FeatureFlag> featureFlagFromName(const QString &name)
{
    for (const FlagText &t : kFlags) {
        // The match is exact and case-sensitive: "splitBill" is found, while "splitbill" and the
        // title "Split Bill" give nullopt.
        if (name == QLatin1String(t.name))
            return t.flag;
    }
    return std::nullopt;
}

QString featureFlagTitle(FeatureFlag flag)
{
    return QString::fromLatin1(textOf(flag).title);
}

QString featureFlagDescription(FeatureFlag flag)
{
    return QString::fromLatin1(textOf(flag).description);
}
