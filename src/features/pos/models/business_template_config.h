#pragma once

#include "features/pos/models/business_template.h"
#include "features/pos/models/feature_set.h"

// The features each business template switches on.
struct BusinessTemplateConfig {
    // A new set with the template's default flags, in their fixed order.
    static FeatureSet defaultFeatures(BusinessTemplate businessTemplate);
};
