#include "fault_table.h"

namespace devbo
{

template <typename T>
const T *FaultTable::longestMatch(const std::map<std::string, T> &table, const std::string &path)
{
    const T *best = nullptr;
    std::size_t bestLength = 0;
    for (const auto &[prefix, value] : table) {
        if (path.rfind(prefix, 0) == 0 && (!best || prefix.size() >= bestLength)) {
            best = &value;
            bestLength = prefix.size();
        }
    }
    return best;
}

void FaultTable::setLatency(const std::string &prefix, std::chrono::milliseconds delay)
{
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

void FaultTable::clear()
{
    latency_.clear();
    forced_.clear();
    drop_.clear();
    dropReply_.clear();
}

FaultPlan FaultTable::planFor(const std::string &path) const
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
    return plan;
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
    return Json{
        {"latency_ms", latency}, {"replies", forced}, {"drop", drop}, {"drop_reply", dropReply}};
}

} // namespace devbo
