/*
 * Picks the features a business template starts with through one switch that returns a new set per
 * template. The switch has no default label, so a compiler that warns about unhandled enumerators
 * can point out a template added without its own case.
 */
#include "features/pos/models/business_template_config.h"

FeatureSet BusinessTemplateConfig::defaultFeatures(BusinessTemplate businessTemplate)
{
    using F = FeatureFlag;
    switch (businessTemplate) {
    // Retail leaves the switch and takes the set at the end, which a value outside the enum would
    // get too.
    case BusinessTemplate::retail:
        break;
    case BusinessTemplate::restaurant:
        return {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDineIn,
                F::orderTypeDelivery, F::tableManagement,   F::kitchenOrder,
                F::serviceCharge,     F::splitBill,         F::discount};
    case BusinessTemplate::pharmacy:
        return {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDelivery,
                F::barcodeCheckout,   F::productVariants,   F::shelfLocation,
                F::discount};
    case BusinessTemplate::wholesale:
        return {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDelivery,
                F::barcodeCheckout,   F::productVariants,   F::splitBill,
                F::discount};
    // Tables are on here without dine-in; takeaway is the single order type, so the cart panel
    // shows no order type selector.
    case BusinessTemplate::beautySalon:
        return {F::customerSelection, F::orderTypeTakeaway, F::tableManagement,
                F::appointmentScheduling, F::discount};
    case BusinessTemplate::serviceCenter:
        return {F::customerSelection, F::orderTypeTakeaway, F::appointmentScheduling, F::discount};
    }
    return {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDelivery,
            F::barcodeCheckout,   F::productVariants,   F::discount};
}
