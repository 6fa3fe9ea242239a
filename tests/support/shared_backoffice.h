#pragma once

#include "core/api/http_client_config.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

// One development back office per test program, started on first use and kept for the whole
// run; tests call reset() for a fresh seed.
inline devbo::DevBackoffice &sharedBackoffice()
{
    static devbo::DevBackoffice *bo = [] {
        auto *created = new devbo::DevBackoffice(devbo::Options{});
        created->start();
        return created;
    }();
    return *bo;
}

// Points the scope's HTTP client at the shared back office.
inline void useSharedBackoffice(AppScope &scope)
{
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(sharedBackoffice().baseUrl()), {}}));
}

// The requests the shared back office recorded with this method and path, oldest first.
inline std::vector<devbo::RecordedRequest> recordedRequests(const char *method,
                                                            const std::string &path)
{
    std::vector<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests()) {
        if (r.method == method && r.path == path)
            found.push_back(r);
    }
    return found;
}
