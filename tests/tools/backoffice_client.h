/*
 * Sends one blocking HTTP request per call and turns httplib's outcome into a Reply that owns its
 * data, so tests read status and body without touching the library. The verb methods combine
 * headers() with a path and pass the result through wrap(). The token and extra headers persist
 * between calls until replaced or cleared. login() hands back a token without adopting it, so a
 * caller follows it with setToken() to act as that user.
 */
#pragma once

#include "dev_backoffice/dev_backoffice.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// A small blocking client for the back office in tests; TLS verified against its CA.
class BackofficeClient
{
public:
    struct Reply {
        int status = 0; // 0: no HTTP reply at all
        std::string body;
        std::string contentType;
        httplib::Error error = httplib::Error::Success;
        // Parsing runs without exceptions: a malformed body gives a discarded value, for which
        // is_object() and is_array() are false.
        Json json() const { return Json::parse(body, nullptr, false); }
    };

    explicit BackofficeClient(const devbo::DevBackoffice &server) : client_(server.baseUrl())
    {
        if (!server.caFile().empty()) {
            client_.set_ca_cert_path(server.caFile().c_str());
            client_.enable_server_certificate_verification(true);
        }
        client_.set_connection_timeout(5);
        client_.set_read_timeout(10);
    }

    void setToken(std::string token) { token_ = std::move(token); }
    void setHeader(const std::string &name, const std::string &value)
    {
        // Headers is a multimap, so setting a name twice sends both values; call clearHeaders()
        // first to replace one.
        extra_.emplace(name, value);
    }
    void clearHeaders() { extra_.clear(); }

    Reply get(const std::string &path) { return wrap(client_.Get(path.c_str(), headers())); }
    Reply post(const std::string &path, const Json &body)
    {
        return wrap(client_.Post(path.c_str(), headers(), body.dump(), "application/json"));
    }
    Reply postRaw(const std::string &path, const std::string &body)
    {
        return wrap(client_.Post(path.c_str(), headers(), body, "application/json"));
    }
    Reply patch(const std::string &path, const Json &body)
    {
        return wrap(client_.Patch(path.c_str(), headers(), body.dump(), "application/json"));
    }
    // GET and DELETE ignore the body, and an unlisted method goes out as POST. A null body posts
    // zero bytes, where dump() would send the text null.
    Reply send(const std::string &method, const std::string &path, const Json &body)
    {
        if (method == "GET") {
            return get(path);
        }
        if (method == "PATCH") {
            return patch(path, body);
        }
        if (method == "DELETE") {
            return wrap(client_.Delete(path.c_str(), headers()));
        }
        return body.is_null() ? wrap(client_.Post(path.c_str(), headers(), "", "application/json"))
                              : post(path, body);
    }

    // Signs in by e-mail; returns the token ("" on failure).
    std::string login(const std::string &email, const std::string &deviceId = "test-host",
                      Json extra = Json::object())
    {
        Json body = {{"email", email},
                     {"password", "demo1234"},
                     {"device_id", deviceId},
                     {"device_label", "linux desktop"},
                     {"client_type", "pos_desktop"},
                     {"take_over_existing_session", false}};
        // Keys in extra override the defaults above, for example take_over_existing_session.
        body.update(extra);
        Reply r = post("/api/v1/auth/login", body);
        return r.status == 200 ? r.json().value("access_token", "") : std::string();
    }

    httplib::Client &raw() { return client_; }
    httplib::Headers headers() const
    {
        httplib::Headers h = extra_;
        h.emplace("Accept", "application/json");
        if (!token_.empty()) {
            h.emplace("Authorization", "Bearer " + token_);
        }
        return h;
    }

private:
    static Reply wrap(const httplib::Result &result)
    {
        Reply r;
        r.error = result.error();
        // Without a reply there is no response to dereference, so status stays 0 and error tells
        // why.
        if (result) {
            r.status = result->status;
            r.body = result->body;
            r.contentType = result->get_header_value("Content-Type");
        }
        return r;
    }

    httplib::Client client_;
    httplib::Headers extra_;
    std::string token_;
};
