#pragma once

#include "api_types.h"

#include <chrono>
#include <map>
#include <optional>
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

// Fault switches by path prefix; for each kind the longest matching prefix wins.
class FaultTable
{
public:
    void setLatency(const std::string &prefix, std::chrono::milliseconds delay);
    void forceReply(const std::string &prefix, ApiReply reply);
    void clearForcedReply(const std::string &prefix);
    void setDrop(const std::string &prefix, bool drop);
    void setDropReply(const std::string &prefix, bool drop);
    void clear();

    FaultPlan planFor(const std::string &path) const;
    Json toJson() const;

private:
    template <typename T>
    static const T *longestMatch(const std::map<std::string, T> &table, const std::string &path);

    std::map<std::string, std::chrono::milliseconds> latency_;
    std::map<std::string, ApiReply> forced_;
    std::map<std::string, bool> drop_;
    std::map<std::string, bool> dropReply_;
};

} // namespace devbo
