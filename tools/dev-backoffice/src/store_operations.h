#pragma once

#include "api_types.h"
#include "release_signer.h"
#include "store_clock.h"
#include "workspace_data.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devbo
{

// Who is calling, as the workspace authenticated them.
struct CallerScope {
    std::string tenantId;
    std::string userId;
    std::string role;
    std::string storeId;               // X-Store-Id, else the session's store; may be empty
    std::vector<std::string> storeIds; // every store the account may use
    std::string baseUrl;
};

// What the update check offers ("none", "optional", "required") and how the release is spoiled
// on purpose ("none", "signature", "checksum", "size").
struct UpdateOffer {
    std::string decision = "none";
    std::string version = "1.0.2";
    std::string tamper = "none";
};

// A sale as kept: the reply form, and what a repeated post is compared against.
struct OrderRecord {
    Json order;
    std::string requestKey; // compact dump of the posted body, member order ignored
    std::string firstReply; // the 201 body the first post got
    // When this sale was last posted. A register's receipt id comes round every 1 000 s, so the
    // same id and body count as a retry only while posts keep coming within `kRetryWindow`.
    std::chrono::system_clock::time_point lastPosted{};
};

// Longer than any register's retry back-off (at most a minute), shorter than the 1 000 s after
// which a register's receipt id repeats.
inline constexpr std::chrono::seconds kRetryWindow{600};

// The store's trading data: sales, refunds, conflicts, approvals, promotions, customers, shifts,
// notifications and update reports.
struct SalesState {
    std::vector<OrderRecord> orders; // oldest first
    std::vector<Json> conflicts;
    std::vector<Json> refunds;
    std::vector<Json> approvals;
    std::vector<Json> promotions;
    std::vector<Json> customers;
    std::vector<Json> groups;
    std::vector<Json> shifts;
    std::vector<Json> notifications; // each names its "user_id"
    std::vector<Json> updateReports;
    std::map<std::string, int> counters;
};

// A sale in its reply form from a checkout payload ("dineIn" becomes "dine_in").
Json orderFromPayload(const Json &payload, const std::string &id, const std::string &tenantId,
                      const std::string &storeId, const std::string &createdAt);
// What tells two posted bodies apart (member order does not).
std::string requestKeyOf(const Json &body);

// The seeded sales history, shifts, promotions, customers and notifications, dated from `now`
// (sales_seed.cpp).
SalesState buildSalesSeed(const WorkspaceData &data, std::chrono::system_clock::time_point now);

// Endpoints for selling, returns, approvals, promotions, customers, shifts, reports,
// notifications and desktop updates. Not thread-safe: the server calls it under its mutex.
// store_operations.cpp holds the dispatch and the shared lookups; each resource has its own
// <resource>_operations.cpp with its endpoints and its part of the seed (store_seed.h).
class StoreOperations
{
public:
    StoreOperations(WorkspaceData &data, Clock clock, std::shared_ptr<const ReleaseSigner> signer);

    static bool handles(const std::string &path);
    ApiReply handle(const ApiRequest &request, const CallerScope &caller);

    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setUpdateOffer(UpdateOffer offer) { offer_ = std::move(offer); }
    const UpdateOffer &updateOffer() const { return offer_; }
    const std::vector<Json> &updateReports() const { return state_.updateReports; }
    // The installer bytes for a file name under /downloads/, or nothing.
    std::optional<std::string> installer(const std::string &fileName);
    void addNotification(const std::string &tenantId, const std::string &userId, Json entry);

    Json toStateJson() const;
    void applyStateJson(const Json &state);

    // GET /api/v1/pos/orders lists at most this many, newest first (0: all).
    void setOrderListLimit(std::size_t limit) { orderListLimit_ = limit; }
    // Every sale of every workspace, oldest first: id, receipt id, store, creation time, payment
    // method, total and refunded amount.
    Json salesSummary() const;

private:
    using Time = std::chrono::system_clock::time_point;

    // order_operations.cpp
    ApiReply postOrder(const ApiRequest &r, const CallerScope &c);
    ApiReply listOrders(const CallerScope &c);
    ApiReply listConflicts(const CallerScope &c);
    ApiReply resolveConflict(const std::string &id, const CallerScope &c);
    ApiReply refund(const std::string &orderId, const ApiRequest &r, const CallerScope &c);
    // approval_operations.cpp
    ApiReply authorize(const ApiRequest &r, const CallerScope &c);
    // promotion_operations.cpp
    ApiReply listPromotions(const CallerScope &c);
    ApiReply createPromotion(const ApiRequest &r, const CallerScope &c);
    ApiReply deletePromotion(const std::string &id, const CallerScope &c);
    ApiReply evaluate(const ApiRequest &r, const CallerScope &c);
    // customer_operations.cpp
    ApiReply listCustomers(const ApiRequest &r, const CallerScope &c);
    ApiReply saveCustomer(const ApiRequest &r, const CallerScope &c, const std::string &id);
    ApiReply deleteCustomer(const std::string &id, const CallerScope &c);
    ApiReply listGroups(const CallerScope &c);
    ApiReply saveGroup(const ApiRequest &r, const CallerScope &c, const std::string &id);
    ApiReply deleteGroup(const std::string &id, const CallerScope &c);
    std::optional<Json> namedRecordBody(const ApiRequest &r, std::vector<Json> &list,
                                        const CallerScope &c, const std::string &id,
                                        const std::string &what, Json *&existing, ApiReply &error);
    // shift_operations.cpp
    ApiReply activeShift(const CallerScope &c);
    ApiReply openShift(const ApiRequest &r, const CallerScope &c);
    ApiReply closeShift(const std::string &id, const ApiRequest &r, const CallerScope &c);
    ApiReply shiftReport(const std::string &id, const CallerScope &c);
    ApiReply analytics(const CallerScope &c);
    // notification_operations.cpp
    ApiReply inbox(const CallerScope &c);
    ApiReply markNotification(const std::string &id, const char *field, const CallerScope &c);
    // update_operations.cpp
    ApiReply updateCheck(const ApiRequest &r, const CallerScope &c);

    // store_operations.cpp: lookups the endpoint files share
    bool visibleStore(const CallerScope &c, const std::string &storeId) const;
    OrderRecord *findOrder(const CallerScope &c, const std::string &id);
    Json *findIn(std::vector<Json> &list, const std::string &tenantId, const std::string &id);
    Json *openShiftOf(const std::string &tenantId, const std::string &storeId);
    const Store *storeOf(const CallerScope &c) const;
    // The object body of a write that needs a store, and that store; none with the refusal
    // (400 for the body, then 422 STORE_REQUIRED with `noStore`) in `error`.
    const Store *storeBody(const ApiRequest &r, const CallerScope &c, const char *noStore,
                           std::optional<Json> &body, ApiReply &error) const;
    std::string nextId(const std::string &prefix);
    Time now() const { return clock_(); }

    WorkspaceData &data_;
    Clock clock_;
    std::shared_ptr<const ReleaseSigner> signer_;
    UpdateOffer offer_;
    SalesState state_;
    std::map<std::string, std::string> installers_; // by version
    std::size_t orderListLimit_ = 0;
};

} // namespace devbo
