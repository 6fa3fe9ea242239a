#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Order statistics of the samples of a whole-app measurement; 0 without samples.

// The value below which the fraction q of the samples lie (q = 0.5 is the median).
inline double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

inline double median(std::vector<double> v)
{
    return quantile(std::move(v), 0.5);
}
