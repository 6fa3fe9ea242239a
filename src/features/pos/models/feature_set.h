#pragma once

#include "features/pos/models/feature_flag.h"

#include <QList>
#include <initializer_list>

// A set of feature flags that remembers the order they were added in; two sets are equal when
// they hold the same flags, whatever the order.
class FeatureSet
{
public:
    FeatureSet() = default;
    FeatureSet(std::initializer_list<FeatureFlag> flags);

    bool contains(FeatureFlag flag) const { return m_mask & bit(flag); }
    // The flags in the order they were added.
    const QList<FeatureFlag> &flags() const { return m_order; }
    qsizetype size() const { return m_order.size(); }

    // A copy with `flag` added at the end (unchanged when it is there already).
    FeatureSet with(FeatureFlag flag) const;
    // A copy without `flag`.
    FeatureSet without(FeatureFlag flag) const;

    friend bool operator==(const FeatureSet &a, const FeatureSet &b)
    {
        return a.m_mask == b.m_mask;
    }

private:
    static quint32 bit(FeatureFlag flag) { return quint32(1) << int(flag); }

    QList<FeatureFlag> m_order;
    quint32 m_mask = 0;
};
