/*
 * Fills a SalesState with demo shifts, orders, a refund and a stock conflict, all timed relative
 * to the given now. addSalesHistory describes each sale as a Sale and passes it to Builder::add,
 * which prices it from the catalogue and appends the order record. A few orders are then edited
 * through the references that add returns, so the orders vector must not reallocate before the
 * final sort. buildSalesSeed runs this step between the other seed steps on the same state.
 */
#include "store_operations.h"
#include "store_seed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace devbo
{
namespace
{

using Time = std::chrono::system_clock::time_point;
using seed::kTenant;
using std::chrono::hours;
using std::chrono::minutes;

struct Line {
    int product; // 1-based index into the catalogue
    int quantity;
};

// The calls below fill this by position, so a new field belongs at the end; one placed earlier
// would shift the values after it.
struct Sale {
    std::string receipt;
    std::vector<Line> lines;
    std::string payment = "cash";
    std::string orderType = "takeaway";
    std::string discountType = "none";
    double discountValue = 0;
    Json customer = nullptr; // {"id", "name", "group"}
    Json table = nullptr;
};

// Both references must outlive the builder; it copies neither the catalogue nor the state.
class Builder
{
public:
    Builder(const WorkspaceData &data, SalesState &state) : data_(data), state_(state) {}

    // Builds a request payload for the sale, turns it into an order with orderFromPayload and
    // stores it with its request key and a 201 reply body. The returned reference points into
    // state_.orders and lasts only until that vector reallocates or is reordered. Later edits
    // through it change the order but not the reply body already stored.
    Json &add(const Sale &sale, const std::string &storeId, Time at, const Json &shiftId)
    {
        Json items = Json::array();
        double subtotal = 0;
        for (const Line &l : sale.lines) {
            // The catalogue position is 1-based, and at() throws for a product number beyond the
            // end instead of reading past it.
            const Product &p = data_.products.at(static_cast<std::size_t>(l.product - 1));
            const double price = std::strtod(p.price.c_str(), nullptr);
            char priceText[32];
            std::snprintf(priceText, sizeof priceText, "%.4f", price);
            items.push_back({{"product_id", p.id},
                             {"sku", p.sku},
                             {"name", p.name},
                             {"price", priceText},
                             {"quantity", l.quantity},
                             {"selected_size", nullptr},
                             {"selected_color", nullptr},
                             {"notes", nullptr}});
            subtotal += price * l.quantity;
        }
        // A percentage is taken from the subtotal, a cash discount is used as it is, and tax is
        // charged on what remains. One hoodie at 54.90 with 10 percent off gives a discount of
        // 5.49, tax of 4.941 on 49.41, and a total of 54.351.
        const double discount = sale.discountType == "percentage"
                                    ? subtotal * sale.discountValue / 100
                                : sale.discountType == "cash" ? sale.discountValue
                                                              : 0.0;
        const double tax = (subtotal - discount) * 0.1;
        const Json payload = {
            {"receipt_id", sale.receipt},
            {"customer_name", sale.customer.is_null() ? Json(nullptr) : sale.customer["name"]},
            {"customer_id", sale.customer.is_null() ? Json(nullptr) : sale.customer["id"]},
            {"customer_group_id", sale.customer.is_null() ? Json(nullptr) : sale.customer["group"]},
            {"discount_type", sale.discountType},
            {"discount_value", sale.discountValue},
            {"discount_amount", discount},
            {"tax_rate", 0.1},
            {"tax_amount", tax},
            {"subtotal", subtotal},
            {"total", subtotal - discount + tax},
            {"order_type", sale.orderType},
            {"table_number", sale.table},
            {"payment_method", sale.payment},
            {"items", items}};
        char id[16];
        // The counter goes up before use, so the stored value is the last number given out.
        std::snprintf(id, sizeof id, "ord_%04d", ++state_.counters["ord"]);
        Json order = orderFromPayload(payload, id, kTenant, storeId, StoreClock::isoUtc(at));
        // Set on the order after it is built, so neither the shift nor the cashier is part of the
        // payload that the request key is computed from.
        order["shift_id"] = shiftId;
        order["cashier_id"] = "usr_cashier";
        state_.orders.push_back({order, requestKeyOf(payload), ApiReply::json(201, order).body});
        return state_.orders.back().order;
    }

private:
    const WorkspaceData &data_;
    SalesState &state_;
};

} // namespace

void seed::addSalesHistory(SalesState &s, const WorkspaceData &data, Time now)
{
    // This function adds 87 orders: 8 written out by hand and 79 from the loop. Raise the number
    // if the history grows past it, or teeSale, hoodie and review could dangle.
    s.orders.reserve(512); // references to seeded orders are held while more are added
    Builder b(data, s);

    // The hour is measured against 12, so 12 means the same time of day as now, not noon. ago(2,
    // 16) is 48 hours back and 4 forward, 44 hours before now.
    const auto ago = [&](int days, int hour) {
        return now - hours(24 * days) + hours(hour) - hours(12);
    };

    // Yesterday's closed Downtown shift with five sales and one refund.
    const Time opened = now - hours(30);
    // The shift runs from 30 to 21 hours before now. Its sales fall 1 to 5 hours after opening and
    // the refund 6 hours after, so all of them lie inside it.
    s.shifts.push_back({{"id", "shf_dtn_0001"},
                        {"tenant_id", kTenant},
                        {"store_id", "str_downtown"},
                        {"status", "closed"},
                        {"opening_balance", 150.0},
                        {"notes", "Evening count"},
                        {"opened_by", "usr_cashier"},
                        {"opened_at", StoreClock::isoUtc(opened)},
                        {"closing_balance", 250.0},
                        {"actual_balance", 245.5},
                        {"closed_by", "usr_owner"},
                        {"closed_at", StoreClock::isoUtc(opened + hours(9))}});
    const Json dtnShift = "shf_dtn_0001";
    const Json ann = {{"id", "cus_0001"}, {"name", "Ann Lee"}, {"group", "grp_vip"}};
    b.add({"ORD-612001", {{17, 2}, {25, 1}}, "cash"}, "str_downtown", opened + hours(1), dtnShift);
    Json &teeSale =
        b.add({"ORD-612002", {{1, 2}}, "card"}, "str_downtown", opened + hours(2), dtnShift);
    b.add({"ORD-612003", {{18, 1}}, "qr", "dineIn", "none", 0, nullptr, "T4"}, "str_downtown",
          opened + hours(3), dtnShift);
    Json &hoodie = b.add({"ORD-612004", {{4, 1}}, "cash", "takeaway", "percentage", 10, ann},
                         "str_downtown", opened + hours(4), dtnShift);
    hoodie["approval_request_id"] = "apr_seed";
    b.add({"ORD-612005", {{33, 1}}, "gift_card", "delivery"}, "str_downtown", opened + hours(5),
          dtnShift);
    // One of the two tees is returned at 19.90 plus 10 percent tax, 21.89. The refund record below
    // repeats the amount and must agree with it.
    teeSale["refunded_amount"] = 19.9 * 1.1;
    s.refunds.push_back({{"id", "rfd_0001"},
                         {"order_id", "ORD-612002"},
                         {"order_ref", teeSale["id"]},
                         {"store_id", "str_downtown"},
                         {"refunded_amount", 19.9 * 1.1},
                         {"items", {{{"product_id", "prd_001"}, {"quantity", 1}, {"price", 19.9}}}},
                         {"approval_request_id", "apr_seed"},
                         {"shift_id", dtnShift},
                         {"created_by", "usr_cashier"},
                         {"created_at", StoreClock::isoUtc(opened + hours(6))}});
    // Number 1 is taken by rfd_0001 above.
    s.counters["rfd"] = 1;

    // Harbour's shift is open since this morning.
    s.shifts.push_back({{"id", "shf_hbr_0001"},
                        {"tenant_id", kTenant},
                        {"store_id", "str_harbour"},
                        {"status", "open"},
                        {"opening_balance", 100.0},
                        {"notes", ""},
                        {"opened_by", "usr_cashier"},
                        {"opened_at", StoreClock::isoUtc(now - hours(3))}});
    b.add({"ORD-733001", {{12, 1}}, "card"}, "str_harbour", now - hours(2), "shf_hbr_0001");
    b.add({"ORD-733002", {{21, 2}}, "cash"}, "str_harbour", now - hours(1), "shf_hbr_0001");
    // The seeded shift ids carry a store tag, so they use up no plain number.
    s.counters["shf"] = 0;

    // An offline upload that asked for more Denim Jackets than Downtown had.
    Json &review = b.add({"ORD-418230", {{6, 2}}, "card"}, "str_downtown", ago(2, 16), nullptr);
    review["status"] = "review_required";
    // Product and quantity repeat the sale line {6, 2} above; change them together.
    s.conflicts.push_back({{"id", "cnf_0001"},
                           {"order_id", "ORD-418230"},
                           {"order_ref", review["id"]},
                           {"tenant_id", kTenant},
                           {"store_id", "str_downtown"},
                           {"product_id", "prd_006"},
                           {"requested_qty", 2},
                           {"available_qty", 0},
                           {"resolved", false},
                           {"created_at", review["created_at"]}});
    s.counters["cnf"] = 1;

    // Five weeks of history in both stores; the oldest days fall outside the 30-day summary.
    static const char *payments[] = {"cash", "card", "qr", "card", "cash"};
    static const char *types[] = {"takeaway", "dineIn", "delivery", "takeaway"};
    int receipt = 100;
    // Starting at day 3 keeps the generated orders older than the hand-written ones. All values
    // come from d, j and store by arithmetic, so each run gives the same sales, shifted to the
    // current now.
    for (int d = 3; d <= 34; ++d) {
        for (int store = 0; store < 2; ++store) {
            // Downtown gets 1 to 3 sales a day; Harbour gets one on odd days and none on even
            // ones.
            const int count = store == 0 ? 1 + d % 3 : d % 2;
            for (int j = 0; j < count; ++j) {
                Sale sale;
                char text[16];
                // The running number keeps receipts unique across days and stores: the first is
                // 500000 + 3000 + 101, giving ORD-503101.
                std::snprintf(text, sizeof text, "ORD-%06d", 500000 + d * 1000 + ++receipt);
                sale.receipt = text;
                // The remainder keeps the product number within 1 to 60, so the catalogue needs at
                // least 60 entries. Day 4, second Downtown sale: (28 + 13) % 60 = 41, so product
                // 42, with quantity 1 + 5 % 3 = 3.
                sale.lines.push_back({1 + (d * 7 + j * 13 + store * 5) % 60, 1 + (d + j) % 3});
                if ((d + j) % 4 == 0) {
                    sale.lines.push_back({17 + (d + j) % 8, 1 + j % 2});
                }
                sale.payment = payments[(d + j + store) % 5];
                sale.orderType = types[(d + j) % 4];
                if (sale.orderType == "dineIn") {
                    std::string table = "T";
                    table += std::to_string(1 + (d + j) % 8);
                    sale.table = table;
                }
                b.add(sale, store == 0 ? "str_downtown" : "str_harbour", ago(d, 10 + 2 * j),
                      nullptr);
            }
        }
    }
    // Shown newest first: order the history by time.
    std::stable_sort(s.orders.begin(), s.orders.end(),
                     [](const OrderRecord &a, const OrderRecord &o) {
                         return a.order["created_at"].get<std::string>() <
                                o.order["created_at"].get<std::string>();
                     });
}

SalesState buildSalesSeed(const WorkspaceData &data, Time now)
{
    SalesState s;
    seed::addCustomers(s);
    seed::addPromotions(s);
    seed::addSalesHistory(s, data, now);
    seed::addNotifications(s, data, now);
    return s;
}

} // namespace devbo
