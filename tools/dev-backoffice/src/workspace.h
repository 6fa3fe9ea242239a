#pragma once

#include "api_types.h"
#include "store_operations.h"
#include "workspace_data.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace devbo
{

// The back office's data and rules: accounts, sessions, stores, catalogue and stock.
// Not thread-safe: the server calls it under its state mutex.
class Workspace
{
public:
    Workspace(WorkspaceData seed, Clock clock, std::shared_ptr<const ReleaseSigner> signer);

    ApiReply handle(const ApiRequest &request);

    std::string issueToken(const std::string &email, const std::string &storeId);
    // Ends the session and writes "event: session.revoked" on its open streams.
    bool revokeSession(const std::string &token);
    int revokeSessionsOf(const std::string &email);
    void finishAllStreams(); // ends every open stream (server stopping)
    int openStreams() const;

    const Product *findProduct(const std::string &id) const;
    StoreOperations &operations() { return operations_; }
    // The account's tenant and user id; nothing for an unknown e-mail.
    std::optional<std::pair<std::string, std::string>> accountIds(const std::string &email);

    Json toStateJson() const;
    void applyStateJson(const Json &state);
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

private:
    struct Session {
        std::string tokenHash;
        std::string id;
        std::string userId;
        std::string tenantId;
        std::string deviceId;
        std::string deviceLabel;
        std::string clientType;
        std::string storeId;
        std::string createdAt;
        bool issuedForTests = false;
        std::vector<std::weak_ptr<EventStream>> streams;
    };
    struct Caller {
        Session *session = nullptr;
        Account *account = nullptr;
        const Store *store = nullptr; // from X-Store-Id
    };

    ApiReply login(const ApiRequest &request);
    ApiReply pinLogin(const ApiRequest &request);
    ApiReply pinSet(const ApiRequest &request, Caller &caller);
    ApiReply logout(Caller &caller);
    ApiReply events(Caller &caller);
    ApiReply authorizationCheck(const ApiRequest &request, Caller &caller);
    ApiReply stores(Caller &caller);
    ApiReply memberships(Caller &caller);
    ApiReply settings(Caller &caller);
    ApiReply patchSettings(const ApiRequest &request, Caller &caller);
    ApiReply products(const ApiRequest &request, Caller &caller);
    ApiReply balances(const ApiRequest &request, Caller &caller);

    std::optional<ApiReply> authenticate(const ApiRequest &request, Caller &caller);
    ApiReply startSession(Account &account, const Json &body, bool takeOver);
    std::string newSession(Account &account, const std::string &deviceId,
                           const std::string &deviceLabel, const std::string &clientType,
                           const std::string &storeId);
    void endSession(const std::string &tokenHash, bool announce);

    Account *findAccountByEmail(const std::string &email);
    Account *findAccount(const std::string &tenantId, const std::string &userId);
    const Store *findStore(const std::string &tenantId, const std::string &storeId) const;
    Tenant *findTenant(const std::string &tenantId);
    bool mayUseStore(const Account &account, const Store &store) const;
    bool hasPermission(const Account &account, const std::string &permission) const;
    Json productJson(const Product &product, const std::string &baseUrl) const;

    WorkspaceData data_;
    StoreOperations operations_;                 // after data_: it works on the same records
    std::map<std::string, Session> sessions_;    // by SHA-256 of the token
    std::vector<std::string> usedRecoveryCodes_; // "<user id>:<index>"
    int sessionCounter_ = 0;
    bool dirty_ = false;
};

} // namespace devbo
