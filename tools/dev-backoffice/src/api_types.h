#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace devbo
{

using Json = nlohmann::ordered_json;

// One request as the workspace sees it (already recorded and past the fault switches).
struct ApiRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> query;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    std::string baseUrl; // for absolute media links

    std::string header(const std::string &lowerName) const
    {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
    std::optional<std::string> queryValue(const std::string &name) const
    {
        auto it = query.find(name);
        return it == query.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// Pending output of one open session event stream; guarded by the server's state mutex.
struct EventStream {
    std::string pending;
    bool finished = false; // write what is pending, then end the reply
};

struct ApiReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::shared_ptr<EventStream> stream; // set: answer with an open event stream

    static ApiReply json(int status, const Json &value)
    {
        // Text from clients (paths, headers) may be invalid UTF-8; never let that fail a reply.
        return {status, value.dump(-1, ' ', false, Json::error_handler_t::replace),
                "application/json", nullptr};
    }
    static ApiReply error(int status, const std::string &code, const std::string &message)
    {
        return json(status, Json{{"error", {{"code", code}, {"message", message}}}});
    }
};

} // namespace devbo
