#pragma once

#include "api_types.h"
#include "store_clock.h"

#include <optional>
#include <string>
#include <vector>

namespace devbo
{

// One cart line sent for evaluation.
struct EvaluationLine {
    std::string productId;
    std::string category;
    double price = 0;
    long long quantity = 0;
};

// Decides whether a promotion applies to a cart at a store-local moment, and by how much.
class PromotionRules
{
public:
    // The amount off (rounded to cents, above 0), or nothing when the rule does not apply.
    static std::optional<double> discountFor(const Json &promotion,
                                             const std::vector<EvaluationLine> &lines,
                                             double orderTotal, const LocalMoment &now);

    // "HH:MM" to minutes since midnight; nothing for any other text.
    static std::optional<int> minutesOf(const std::string &hhmm);
    // "1,5,7" (1 = Monday) to day numbers; nothing when malformed.
    static std::optional<std::vector<int>> daysOf(const std::string &text);
    static double roundCents(double amount); // halves away from zero
};

} // namespace devbo
