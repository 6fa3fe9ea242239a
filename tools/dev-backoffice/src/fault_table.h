#pragma once

#include "api_types.h"
#include "dev_backoffice/dev_backoffice.h"

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace devbo
{

// What the server does to requests under a path prefix instead of (or before) answering them.
struct FaultPlan {
    std::chrono::milliseconds latency{0};
    bool drop = false;
    // Handled (a sale is recorded), then the connection is shut down without the reply.
    bool dropReply = false;
    std::optional<ApiReply> forced;
};

// Fault switches by path prefix; for each kind the longest matching prefix wins. Random faults
// use one seeded generator per prefix, so the same requests in the same order draw the same
// faults.
class FaultTable
{
public:
    void setLatency(const std::string &prefix, std::chrono::milliseconds delay);
    void forceReply(const std::string &prefix, ApiReply reply);
    void clearForcedReply(const std::string &prefix);
    void setDrop(const std::string &prefix, bool drop);
    void setDropReply(const std::string &prefix, bool drop);
    // Throws std::invalid_argument for a probability outside 0..1, no kinds, or a Timeout
    // without a delay.
    void setRandom(const std::string &prefix, RandomFaults faults);
    void clear();

    // The switches for a request, with the random draw of its prefix (which advances that
    // prefix's generator and counts what it injects).
    FaultPlan planFor(const std::string &path);
    RandomFaultCounts randomCounts() const { return counts_; }
    Json toJson() const;

private:
    template <typename T>
    static const T *longestMatch(const std::map<std::string, T> &table, const std::string &path);

    std::map<std::string, std::chrono::milliseconds> latency_;
    std::map<std::string, ApiReply> forced_;
    std::map<std::string, bool> drop_;
    std::map<std::string, bool> dropReply_;
    struct RandomEntry {
        RandomFaults faults;
        std::mt19937_64 generator;
    };
    std::map<std::string, RandomEntry> random_;
    RandomFaultCounts counts_;
};

// "timeout", "drop_reply", "drop_connection"; nothing for another text.
std::optional<RandomFaultKind> randomFaultKindFromName(const std::string &name);
std::string randomFaultKindName(RandomFaultKind kind);

} // namespace devbo
