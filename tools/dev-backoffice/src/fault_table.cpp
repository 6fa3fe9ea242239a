/*
 * Keeps fault settings keyed by path prefix and merges those that apply to a request into one
 * FaultPlan. Each kind of fault has its own map and its own prefix lookup, so one plan can take
 * its latency from a broad prefix and its forced reply from a narrow one. The fixed switches are
 * applied first, then the random draw may add to them. Drawing a plan changes the table, because
 * it advances a generator and updates counters shared by all prefixes, so planFor() should run
 * once per request.
 */
#include "fault_table.h"

#include <algorithm>
#include <stdexcept>

namespace devbo
{

template <typename T>
const T *FaultTable::longestMatch(const std::map<std::string, T> &table, const std::string &path)
{
    const T *best = nullptr;
    std::size_t bestLength = 0;
    for (const auto &[prefix, value] : table) {
        // Searching backwards from position 0 can match only at the start of the path. The test is
        // on characters, not on whole segments, so "/api/sale" also covers "/api/sales". An empty
        // prefix matches every path and loses to any longer match.
        if (path.rfind(prefix, 0) == 0 && (!best || prefix.size() >= bestLength)) {
            best = &value;
            bestLength = prefix.size();
        }
    }
    return best;
}

void FaultTable::setLatency(const std::string &prefix, std::chrono::milliseconds delay)
{
    // Removing the entry hands the path back to a shorter matching prefix. A zero here therefore
    // does not exempt a subtree from a wider delay, unlike false in setDrop().
    if (delay.count() <= 0) {
        latency_.erase(prefix);
    } else {
        latency_[prefix] = delay;
    }
}

void FaultTable::forceReply(const std::string &prefix, ApiReply reply)
{
    forced_[prefix] = std::move(reply);
}

void FaultTable::clearForcedReply(const std::string &prefix)
{
    forced_.erase(prefix);
}

void FaultTable::setDrop(const std::string &prefix, bool drop)
{
    // Kept even when false, so a narrower prefix can exempt part of a dropped tree.
    drop_[prefix] = drop;
}

void FaultTable::setDropReply(const std::string &prefix, bool drop)
{
    // Kept even when false, like setDrop().
    dropReply_[prefix] = drop;
}

void FaultTable::setRandom(const std::string &prefix, RandomFaults faults)
{
    // Written as a negated range test so that NaN is rejected too, since its comparisons are
    // false.
    if (!(faults.probability >= 0 && faults.probability <= 1)) {
        throw std::invalid_argument("probability must be 0 to 1.");
    }
    // Zero removes the prefix before the kinds are checked, so switching off needs no valid list.
    if (faults.probability == 0) {
        random_.erase(prefix);
        return;
    }
    if (faults.kinds.empty()) {
        throw std::invalid_argument("kinds must name at least one fault.");
    }
    for (RandomFaultKind kind : faults.kinds) {
        if (kind == RandomFaultKind::Timeout && faults.delay.count() <= 0) {
            throw std::invalid_argument("a timeout needs delay_ms of at least 1.");
        }
    }
    // Copied out first because the next line moves from faults. Setting a prefix again restarts
    // its sequence from the seed, while the counters carry on until clear().
    const std::uint64_t seed = faults.seed;
    random_[prefix] = RandomEntry{std::move(faults), std::mt19937_64(seed)};
}

void FaultTable::clear()
{
    latency_.clear();
    forced_.clear();
    drop_.clear();
    dropReply_.clear();
    random_.clear();
    counts_ = {};
}

FaultPlan FaultTable::planFor(const std::string &path)
{
    FaultPlan plan;
    if (auto *latency = longestMatch(latency_, path)) {
        plan.latency = *latency;
    }
    if (auto *drop = longestMatch(drop_, path)) {
        plan.drop = *drop;
    }
    if (auto *dropReply = longestMatch(dropReply_, path)) {
        plan.dropReply = *dropReply;
    }
    if (auto *forced = longestMatch(forced_, path)) {
        plan.forced = *forced;
    }
    // The shared lookup returns a const pointer, but random_ is not const in this method, so the
    // cast may be used to advance the stored generator.
    if (auto *entry = const_cast<RandomEntry *>(longestMatch(random_, path))) {
        ++counts_.requests;
        // Two draws per request whatever the outcome, so one request's fault never shifts the
        // draws of the next.
        const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(entry->generator);
        const std::uint64_t pick = entry->generator();
        // The roll is at least 0 and below 1, so a probability of 1 injects a fault on every
        // request.
        if (roll < entry->faults.probability) {
            // setRandom() refuses an empty list, which keeps the modulo from dividing by zero. A
            // kind listed twice among three entries gets about two thirds of the faults.
            switch (entry->faults.kinds[pick % entry->faults.kinds.size()]) {
            case RandomFaultKind::Timeout:
                // The longer delay wins and the two are not added: 200 ms fixed with a 5000 ms
                // timeout gives 5000 ms.
                plan.latency = std::max(plan.latency, entry->faults.delay);
                ++counts_.timeouts;
                break;
            case RandomFaultKind::DropReply:
                // Overrides a false that setDropReply() stored for this path.
                plan.dropReply = true;
                ++counts_.droppedReplies;
                break;
            case RandomFaultKind::DropConnection:
                plan.drop = true;
                ++counts_.droppedConnections;
                break;
            }
        }
    }
    return plan;
}

// The inverse of randomFaultKindName(), so a new kind needs its name in both.
std::optional<RandomFaultKind> randomFaultKindFromName(const std::string &name)
{
    if (name == "timeout") {
        return RandomFaultKind::Timeout;
    }
    if (name == "drop_reply") {
        return RandomFaultKind::DropReply;
    }
    if (name == "drop_connection") {
        return RandomFaultKind::DropConnection;
    }
    return std::nullopt;
}

std::string randomFaultKindName(RandomFaultKind kind)
{
    switch (kind) {
    case RandomFaultKind::Timeout:
        return "timeout";
    case RandomFaultKind::DropReply:
        return "drop_reply";
    case RandomFaultKind::DropConnection:
        return "drop_connection";
    }
    return {};
}

Json FaultTable::toJson() const
{
    Json latency = Json::object(), forced = Json::object(), drop = Json::object(),
         dropReply = Json::object();
    for (const auto &[prefix, delay] : latency_) {
        latency[prefix] = delay.count();
    }
    for (const auto &[prefix, reply] : forced_) {
        forced[prefix] = {
            {"status", reply.status}, {"body", reply.body}, {"content_type", reply.contentType}};
    }
    for (const auto &[prefix, on] : drop_) {
        drop[prefix] = on;
    }
    for (const auto &[prefix, on] : dropReply_) {
        dropReply[prefix] = on;
    }
    Json random = Json::object();
    for (const auto &[prefix, entry] : random_) {
        Json kinds = Json::array();
        for (RandomFaultKind kind : entry.faults.kinds) {
            kinds.push_back(randomFaultKindName(kind));
        }
        random[prefix] = {{"probability", entry.faults.probability},
                          {"seed", entry.faults.seed},
                          {"delay_ms", entry.faults.delay.count()},
                          {"kinds", kinds}};
    }
    // The injected totals cover all prefixes together. The requests figure includes those that
    // drew no fault, so it can exceed the sum of the other three.
    return Json{{"latency_ms", latency},
                {"replies", forced},
                {"drop", drop},
                {"drop_reply", dropReply},
                {"random", random},
                {"injected",
                 {{"requests", counts_.requests},
                  {"timeout", counts_.timeouts},
                  {"drop_reply", counts_.droppedReplies},
                  {"drop_connection", counts_.droppedConnections}}}};
}

} // namespace devbo
