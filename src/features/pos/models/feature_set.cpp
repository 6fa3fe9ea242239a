/*
 * Builds changed sets as copies, updating the ordered list and the bit mask together, because
 * contains() and equality read the mask while flags() and size() read the list.
 */
#include "features/pos/models/feature_set.h"

FeatureSet::FeatureSet(std::initializer_list<FeatureFlag> flags)
{
    for (FeatureFlag flag : flags)
        *this = with(flag);
}

FeatureSet FeatureSet::with(FeatureFlag flag) const
{
    FeatureSet next = *this;
    if (!contains(flag)) {
        next.m_order.append(flag);
        next.m_mask |= bit(flag);
    }
    return next;
}

FeatureSet FeatureSet::without(FeatureFlag flag) const
{
    FeatureSet next = *this;
    next.m_order.removeOne(flag);
    next.m_mask &= ~bit(flag);
    return next;
}
