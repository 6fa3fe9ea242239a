/*
 * Works out how much one promotion, given as JSON, takes off a cart at a store-local moment.
 * discountFor first checks the gates (active flag, dates, weekday, time of day, minimum order),
 * then collects the lines the rule targets, then computes an amount by promotion type. Failing a
 * step gives nullopt, so a returned amount is above zero. No state is kept between calls, and the
 * JSON helpers treat a missing field and one of the wrong type alike.
 */
#include "promotion_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace devbo
{
namespace
{

std::string text(const Json &p, const char *key)
{
    auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<double> number(const Json &p, const char *key)
{
    auto it = p.find(key);
    if (it == p.end() || !it->is_number()) {
        return std::nullopt;
    }
    return it->get<double>();
}

// Trims spaces but not tabs, and lower-cases byte by byte; the unsigned char cast keeps tolower
// defined for bytes above 127.
std::string folded(std::string s)
{
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The start is inclusive and the end exclusive, so equal times give an empty window. With 22:00 to
// 02:00 (1320 and 120), 23:30 is 1410 and passes the first test, 01:00 is 60 and passes the
// second, and noon is 720 and fails both. A time that minutesOf rejects sets no bound on its side.
bool inTimeWindow(const Json &p, int minutes)
{
    const auto start = PromotionRules::minutesOf(text(p, "start_time"));
    const auto end = PromotionRules::minutesOf(text(p, "end_time"));
    if (start && end) {
        // A window that ends before it starts runs over midnight.
        return *start <= *end ? minutes >= *start && minutes < *end
                              : minutes >= *start || minutes < *end;
    }
    if (start) {
        return minutes >= *start;
    }
    if (end) {
        return minutes < *end;
    }
    return true;
}

} // namespace

std::optional<int> PromotionRules::minutesOf(const std::string &hhmm)
{
    if (hhmm.size() != 5 || hhmm[2] != ':' || !std::isdigit((unsigned char)hhmm[0]) ||
        !std::isdigit((unsigned char)hhmm[1]) || !std::isdigit((unsigned char)hhmm[3]) ||
        !std::isdigit((unsigned char)hhmm[4])) {
        return std::nullopt;
    }
    const int h = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    const int m = (hhmm[3] - '0') * 10 + (hhmm[4] - '0');
    if (h > 23 || m > 59) {
        return std::nullopt;
    }
    return h * 60 + m;
}

std::optional<std::vector<int>> PromotionRules::daysOf(const std::string &text)
{
    std::vector<int> days;
    std::size_t pos = 0;
    // The <= lets a trailing comma produce one last empty piece, which rejects the whole list; an
    // empty text is rejected the same way.
    while (pos <= text.size()) {
        const auto comma = text.find(',', pos);
        const std::string piece =
            folded(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (piece.size() != 1 || piece[0] < '1' || piece[0] > '7') {
            return std::nullopt;
        }
        days.push_back(piece[0] - '0');
        if (comma == std::string::npos) {
            break;
        }
        pos = comma + 1;
    }
    return days;
}

double PromotionRules::roundCents(double amount)
{
    return std::round(amount * 100.0) / 100.0;
}

std::optional<double> PromotionRules::discountFor(const Json &p,
                                                  const std::vector<EvaluationLine> &lines,
                                                  double orderTotal, const LocalMoment &now)
{
    if (p.contains("is_active") && p["is_active"].is_boolean() && !p["is_active"].get<bool>()) {
        return std::nullopt;
    }
    const std::string from = text(p, "valid_from"), until = text(p, "valid_until");
    // Cutting to ten characters reduces a timestamp to its date, and year-month-day text compares
    // in calendar order. The valid_until day itself still qualifies.
    if ((!from.empty() && now.date() < from.substr(0, 10)) ||
        (!until.empty() && now.date() > until.substr(0, 10))) {
        return std::nullopt;
    }
    if (const std::string days = text(p, "days_of_week"); !days.empty()) {
        const auto list = daysOf(days);
        if (!list || std::find(list->begin(), list->end(), now.weekday) == list->end()) {
            return std::nullopt;
        }
    }
    if (!inTimeWindow(p, now.minutes)) {
        return std::nullopt;
    }
    if (const auto min = number(p, "min_order_amount"); min && orderTotal < *min) {
        return std::nullopt;
    }

    const std::string appliesTo = text(p, "applies_to").empty() ? "order" : text(p, "applies_to");
    const std::string target = text(p, "target_value");
    std::vector<const EvaluationLine *> targeted;
    for (const EvaluationLine &line : lines) {
        // Categories match regardless of case and outer spaces, product ids only exactly. An
        // unknown applies_to hits no line, so the promotion gives nothing.
        const bool hit = appliesTo == "order"      ? true
                         : appliesTo == "category" ? folded(line.category) == folded(target)
                         : appliesTo == "product"  ? line.productId == target
                                                   : false;
        if (hit && line.quantity > 0) {
            targeted.push_back(&line);
        }
    }
    double base = 0;
    for (const EvaluationLine *line : targeted) {
        base += line->price * static_cast<double>(line->quantity);
    }
    if (targeted.empty() || base <= 0) {
        return std::nullopt;
    }

    const std::string type = text(p, "promo_type");
    const double value = number(p, "value").value_or(0);
    double amount = 0;
    if (type == "percentage_off") {
        amount = base * std::clamp(value, 0.0, 100.0) / 100.0;
    } else if (type == "cash_off") {
        amount = std::min(value, base);
    } else if (type == "happy_hour") {
        // A flat amount off every unit it targets, never below a free unit.
        for (const EvaluationLine *line : targeted) {
            amount += std::min(value, line->price) * static_cast<double>(line->quantity);
        }
    } else if (type == "bogo") {
        // Every third unit free: the targeted units from dearest to cheapest, in groups of three,
        // each group's cheapest one costs nothing.
        std::vector<std::pair<double, long long>> units; // price, count
        for (const EvaluationLine *line : targeted) {
            units.emplace_back(line->price, line->quantity);
        }
        std::sort(units.begin(), units.end(),
                  [](const auto &a, const auto &b) { return a.first > b.first; });
        long long seen = 0;
        for (const auto &[price, count] : units) {
            // Counts the multiples of three passed by this price group, which avoids expanding the
            // units one by one. For two units each at 10, 6 and 4, seen goes 0, 2, 4, 6: the
            // groups give 0, 1 and 1 free units, so 6 + 4 = 10 comes off.
            const long long freeHere = (seen + count) / 3 - seen / 3;
            amount += price * static_cast<double>(freeHere);
            seen += count;
        }
    }
    amount = roundCents(amount);
    // An unknown promo_type leaves the amount at 0 and a negative value makes it negative; both
    // end here as no discount.
    if (amount <= 0) {
        return std::nullopt;
    }
    return amount;
}

} // namespace devbo
