// Reading shifts and shift reports from the server's JSON, and the texts composed from them.
#include "core/json/json_read_error.h"
#include "features/pos/models/shift.h"
#include "features/reports/models/shift_report.h"
#include "features/reports/models/shift_report_view.h"
#include "features/reports/models/shift_texts.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace
{

// A valid shift from which the cases change one member at a time, so that a failure points at that
// member.
const json kShift = json::parse(R"({"id":"shf_hbr_0001","store_id":"str_harbour","status":"open",
    "opening_balance":100.0,"notes":"","opened_at":"2026-03-06T09:30:00Z"})");

// Works on a copy, so kShift stays as it is for the next case. A discarded value removes the
// member, while nullptr stores a JSON null; absent and null are thus separate cases.
json shiftWith(const char *key, json value)
{
    json object = kShift;
    if (value.is_discarded())
        object.erase(key);
    else
        object[key] = std::move(value);
    return object;
}

// Discarded is not a value that a JSON document can contain, so it can mean "leave this member
// out" without taking a real value, null included, away from the cases.
const json kGone = json(json::value_t::discarded);

// Passed in as the current time, which makes the fallback for generated_at predictable. It differs
// from the 07:45 in kReport, so a test can tell a time that was read from one that was filled in.
const QDateTime kNow(QDate(2026, 3, 7), QTime(8, 0), Qt::UTC);

// The figures agree with each other: 63.37 + 43.78 + 4.29 + 19.8 = 131.24 for the payments, and
// 245.5 - 250.0 = -4.5 for the discrepancy. Tests that change one figure leave the others alone,
// so there the sums need not hold.
const json kReport = json::parse(R"({"id":"rpt_shf_dtn_0001","shift_id":"shf_dtn_0001",
    "total_orders":5,"total_revenue":131.24,"total_refunds":1,"total_refund_amount":21.89,
    "cash_total":63.37,"card_total":43.78,"qr_total":4.29,"other_total":19.8,
    "opening_balance":150.0,"closing_balance":250.0,"actual_balance":245.5,"discrepancy":-4.5,
    "generated_at":"2026-03-07T07:45:00Z"})");

// Like shiftWith, but for several members at once, applied in the order given. With an empty list
// it returns the report unchanged.
json reportWith(std::initializer_list<std::pair<const char *, json>> changes)
{
    json object = kReport;
    for (const auto &[key, value] : changes) {
        if (value.is_discarded())
            object.erase(key);
        else
            object[key] = value;
    }
    return object;
}

} // namespace

TEST(ShiftReading, KeepsIdFloatAndOpeningTime)
{
    const Shift shift = shiftFromJson(kShift);
    EXPECT_EQ(shift.id(), QStringLiteral("shf_hbr_0001"));
    EXPECT_EQ(shift.openingBalance(), 100.0);
    EXPECT_EQ(shift.openedAt(), QDateTime(QDate(2026, 3, 6), QTime(9, 30), Qt::UTC));
}

// The opening balance does not make a shift unreadable: what is not a number or numeric text
// becomes 0. Blanks around the text are ignored, so " 40 " gives 40, and true gives 0 rather than
// 1.
TEST(ShiftReading, OpeningBalanceForms)
{
    const struct {
        const char *name;
        json value;
        double expected;
    } cases[] = {
        {"number", 85.5, 85.5},
        {"integer", 100, 100},
        {"numeric text", "120.25", 120.25},
        {"text with blanks", " 40 ", 40},
        {"unparsable text", "lots", 0},
        {"null", nullptr, 0},
        {"absent", kGone, 0},
        {"boolean", true, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shiftFromJson(shiftWith("opening_balance", c.value)).openingBalance(), c.expected)
            << c.name;
}

// Unlike the opening balance, the other members are strict: "lots" as opening balance reads as 0,
// but "n/a" as closing balance refuses the whole shift. Optional members may be absent, yet must
// have the right form when they are there.
TEST(ShiftReading, MalformedShiftsAreRefused)
{
    const struct {
        const char *name;
        const char *key;
        json value;
    } cases[] = {
        {"no id", "id", kGone},
        {"numeric id", "id", 17},
        {"no status", "status", kGone},
        {"numeric status", "status", 1},
        {"no opening time", "opened_at", kGone},
        {"opening time not ISO", "opened_at", "yesterday"},
        {"opening time as number", "opened_at", 1700000000},
        {"closing balance not numeric", "closing_balance", "n/a"},
        {"actual balance as list", "actual_balance", json::array({1})},
        {"notes as number", "notes", 5},
        {"closing time not ISO", "closed_at", "soon"},
    };
    // Expects JsonReadError itself, so an exception of another type coming out of the JSON library
    // fails the case.
    for (const auto &c : cases)
        EXPECT_THROW((void)shiftFromJson(shiftWith(c.key, c.value)), JsonReadError) << c.name;
    // A top level that is no object must end in the same exception, before a member is looked up.
    EXPECT_THROW((void)shiftFromJson(json::array()), JsonReadError);

    // The optional members in their allowed forms.
    json closed = kShift;
    // Numeric text is allowed here too, so "250.00" passes where "n/a" above does not; null notes
    // pass where the number 5 does not.
    closed["closing_balance"] = "250.00";
    closed["actual_balance"] = 245.5;
    closed["notes"] = nullptr;
    closed["closed_at"] = "2026-03-06T18:00:00Z";
    EXPECT_NO_THROW((void)shiftFromJson(closed));
}

// The amounts can be compared exactly, because the JSON text and the C++ literals give the same
// nearest double.
TEST(ShiftReportReading, ReadsTheSeededReport)
{
    const ShiftReport r = shiftReportFromJson(kReport, kNow);
    EXPECT_EQ(r.shiftId, QStringLiteral("shf_dtn_0001"));
    EXPECT_EQ(r.totalOrders, 5);
    EXPECT_EQ(r.totalRevenue, 131.24);
    EXPECT_EQ(r.totalRefunds, 1);
    EXPECT_EQ(r.totalRefundAmount, 21.89);
    EXPECT_EQ(r.cashTotal, 63.37);
    EXPECT_EQ(r.otherTotal, 19.8);
    EXPECT_EQ(r.openingBalance, 150.0);
    EXPECT_EQ(r.closingBalance, 250.0);
    EXPECT_EQ(r.actualBalance, 245.5);
    EXPECT_EQ(r.discrepancy, -4.5);
    // 07:45 comes from the JSON; kNow would give 08:00.
    EXPECT_EQ(r.generatedAt, QDateTime(QDate(2026, 3, 7), QTime(7, 45), Qt::UTC));
}

// What happens to an odd value depends on the member: counts lose their fraction, totals fall back
// to 0, the closing figures become empty and the time becomes kNow.
TEST(ShiftReportReading, MemberForms)
{
    const auto read = [](std::initializer_list<std::pair<const char *, json>> changes) {
        return shiftReportFromJson(reportWith(changes), kNow);
    };
    EXPECT_EQ(read({{"total_orders", 12.9}}).totalOrders, 12);
    EXPECT_EQ(read({{"total_refunds", 2.0}}).totalRefunds, 2);
    // Cut towards zero; rounding down would give -4.
    EXPECT_EQ(read({{"total_orders", -3.7}}).totalOrders, -3);
    EXPECT_EQ(read({{"total_revenue", "99.50"}}).totalRevenue, 99.5);
    EXPECT_EQ(read({{"cash_total", "cash"}}).cashTotal, 0);
    EXPECT_EQ(read({{"qr_total", kGone}}).qrTotal, 0);
    EXPECT_EQ(read({{"closing_balance", "250.00"}}).closingBalance, 250.0);
    // Empty and not 0, because the view leaves out the row of an absent amount, while a 0 would be
    // shown as a real figure.
    EXPECT_EQ(read({{"closing_balance", kGone}}).closingBalance, std::nullopt);
    EXPECT_EQ(read({{"actual_balance", "unknown"}}).actualBalance, std::nullopt);
    EXPECT_EQ(read({{"discrepancy", nullptr}}).discrepancy, std::nullopt);
    EXPECT_EQ(read({{"generated_at", kGone}}).generatedAt, kNow);
    EXPECT_EQ(read({{"generated_at", "not a time"}}).generatedAt, kNow);
}

// The two counts and the shift id must be there in the right type, and here numeric text does not
// help: "12" is refused as total_orders, although "99.50" is accepted as total_revenue.
TEST(ShiftReportReading, MissingOrWrongRequiredMembersGiveNoReport)
{
    const struct {
        const char *name;
        const char *key;
        json value;
    } cases[] = {
        {"total orders as text", "total_orders", "12"},
        {"total orders absent", "total_orders", kGone},
        {"total refunds as boolean", "total_refunds", true},
        {"total refunds null", "total_refunds", nullptr},
        {"shift id absent", "shift_id", kGone},
        {"shift id as number", "shift_id", 42},
        {"report id as number", "id", 7},
    };
    for (const auto &c : cases)
        EXPECT_THROW((void)shiftReportFromJson(reportWith({{c.key, c.value}}), kNow), JsonReadError)
            << c.name;
    // A report that is no object is refused as a whole; kNow stands in only for the time.
    EXPECT_THROW((void)shiftReportFromJson(json::array(), kNow), JsonReadError);
}

// Up to one cent either way counts as balanced. The discrepancy shown is the one the report
// carries, not one worked out from the rows: 245.50 counted against 250.00 expected still shows
// +$0.01 when the report says 0.01.
TEST(ShiftReportView, Reconciliation)
{
    using Footer = ShiftReportView::Footer;
    // The limit is applied to the exact amount and not to the text: 0.01 and 0.011 both read
    // "+$0.01", but only the second is discrepant. Zero takes a plus sign. Without a discrepancy
    // there is neither a row nor a footer.
    const struct {
        const char *name;
        // Held as json rather than double, so that kGone can take the member out.
        json closing;
        json discrepancy;
        QStringList rows; // "<label> <value>", a "!" after a red value, "=" after a green one
        Footer footer;
    } cases[] = {
        {"a cent over is balanced",
         250.0,
         0.01,
         {"Opening Float $150.00", "Expected Closing $250.00", "Actual Cash Counted $245.50",
          "Discrepancy +$0.01="},
         Footer::Balanced},
        {"a cent short is balanced",
         250.0,
         -0.01,
         {"Opening Float $150.00", "Expected Closing $250.00", "Actual Cash Counted $245.50",
          "Discrepancy -$0.01="},
         Footer::Balanced},
        {"twelve fifty short",
         250.0,
         -12.5,
         {"Opening Float $150.00", "Expected Closing $250.00", "Actual Cash Counted $245.50",
          "Discrepancy -$12.50!"},
         Footer::Discrepant},
        {"just beyond a cent",
         250.0,
         0.011,
         {"Opening Float $150.00", "Expected Closing $250.00", "Actual Cash Counted $245.50",
          "Discrepancy +$0.01!"},
         Footer::Discrepant},
        {"zero",
         250.0,
         0,
         {"Opening Float $150.00", "Expected Closing $250.00", "Actual Cash Counted $245.50",
          "Discrepancy +$0.00="},
         Footer::Balanced},
        {"no expected amount, no discrepancy",
         kGone,
         kGone,
         {"Opening Float $150.00", "Actual Cash Counted $245.50"},
         Footer::None},
    };
    for (const auto &c : cases) {
        const ShiftReportView v = shiftreport::view(shiftReportFromJson(
            reportWith({{"closing_balance", c.closing}, {"discrepancy", c.discrepancy}}), kNow));
        QStringList rows;
        // Flattens each row into one string, so that label, value, colour and order are compared
        // together. Only the discrepancy row gets a mark.
        for (const ReconciliationRow &row : v.reconciliation)
            rows.append(row.label + QLatin1Char(' ') + row.value +
                        (row.discrepancyRow ? (row.discrepant ? "!" : "=") : ""));
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(v.footer, c.footer) << c.name;
    }

    // The unchanged report is 4.50 short, which is enough for the warning.
    const ShiftReportView warned = shiftreport::view(shiftReportFromJson(kReport, kNow));
    EXPECT_EQ(warned.footerText,
              QStringLiteral("Cash discrepancy detected. Please review the drawer count."));
    const ShiftReportView balanced =
        shiftreport::view(shiftReportFromJson(reportWith({{"discrepancy", 0.0}}), kNow));
    EXPECT_EQ(balanced.footerText, QStringLiteral("Drawer balanced — no discrepancy."));
}

// A share is the amount divided by total revenue, kept between 0 and 1 and shown as a whole
// percentage: 63.37 / 131.24 = 0.483 gives 48%. The four shares here add up to 99, so the rounded
// figures need not reach 100.
TEST(ShiftReportView, PaymentShares)
{
    const auto shares = [](std::initializer_list<std::pair<const char *, json>> changes) {
        QStringList texts;
        for (const PaymentShareRow &row :
             shiftreport::view(shiftReportFromJson(reportWith(changes), kNow)).payments)
            texts.append(row.label + QLatin1Char(' ') + row.amountText + QLatin1Char(' ') +
                         row.shareText);
        return texts;
    };
    EXPECT_EQ(shares({}), (QStringList{"Cash $63.37 48%", "Card $43.78 33%", "QR / Wallet $4.29 3%",
                                       "Other $19.80 15%"}));
    // Zero revenue gives 0% instead of a division by zero; the amounts are still shown.
    EXPECT_EQ(shares({{"total_revenue", 0}}),
              (QStringList{"Cash $63.37 0%", "Card $43.78 0%", "QR / Wallet $4.29 0%",
                           "Other $19.80 0%"}));
    // 63.37 / 50 is about 1.27, held at 100%.
    EXPECT_EQ(shares({{"total_revenue", 50}})[0], QStringLiteral("Cash $63.37 100%"));

    // With negative revenue the share is 0 as well, not 3 / -5.
    const ShiftReport r = shiftReportFromJson(reportWith({{"total_revenue", -5}}), kNow);
    EXPECT_EQ(r.shareOf(3), 0);
    // Cash is 80 / 50 = 1.6 and is held at 1.0, so its bar cannot run past its end; card took
    // nothing and is inactive.
    const ShiftReportView v = shiftreport::view(shiftReportFromJson(
        reportWith({{"total_revenue", 50}, {"card_total", 0}, {"cash_total", 80}}), kNow));
    EXPECT_EQ(v.payments[0].share, 1.0);
    EXPECT_TRUE(v.payments[0].active);
    EXPECT_EQ(v.payments[1].share, 0.0);
    EXPECT_FALSE(v.payments[1].active);
}

// The id is cut to its first eight characters and the dots are added regardless: "shf_dtn_0001"
// becomes "shf_dtn_...", while "shf_1" and the eight characters of "12345678" get them with
// nothing cut off.
TEST(ShiftReportView, SummaryAndRefundTexts)
{
    const ShiftReportView v = shiftreport::view(shiftReportFromJson(kReport, kNow));
    EXPECT_EQ(v.shiftIdLine, QStringLiteral("Shift ID: shf_dtn_..."));
    EXPECT_EQ(v.generatedText, QStringLiteral("07 Mar 2026, 07:45")); // tests run in UTC
    EXPECT_EQ(v.revenueText, QStringLiteral("$131.24"));
    EXPECT_EQ(v.ordersText, QStringLiteral("5"));
    EXPECT_TRUE(v.hasRefunds);
    EXPECT_EQ(v.refundOrdersText, QStringLiteral("1"));
    // The report holds the refunds as a positive 21.89; the minus sign is added for display.
    EXPECT_EQ(v.refundAmountText, QStringLiteral("-$21.89"));

    EXPECT_EQ(shiftreport::shiftIdLine(QStringLiteral("shf_1")),
              QStringLiteral("Shift ID: shf_1..."));
    EXPECT_EQ(shiftreport::shiftIdLine(QStringLiteral("12345678")),
              QStringLiteral("Shift ID: 12345678..."));
    // Only the number of refunds is set to 0 here. The amount of 21.89 is still in the report, so
    // hasRefunds follows the count.
    const ShiftReportView none =
        shiftreport::view(shiftReportFromJson(reportWith({{"total_refunds", 0}}), kNow));
    EXPECT_FALSE(none.hasRefunds);
}

// The card title cuts the id to eight characters without dots, while the report row adds them even
// to a short id such as "s7".
TEST(ShiftTexts, CardAndRow)
{
    // A default ShiftState is the closed one.
    const ShiftState closed;
    EXPECT_EQ(shifttexts::cardTitle(closed), QStringLiteral("Shift Closed"));
    EXPECT_EQ(shifttexts::cardSubtitle(closed),
              QStringLiteral("Open register shift drawer to start accepting orders."));

    // Opened at 09:30:59, to show that the seconds are dropped and not rounded up to 09:31.
    const ShiftState open =
        ShiftState::open(Shift(QStringLiteral("shf_hbr_0001"), 100,
                               QDateTime(QDate(2026, 3, 6), QTime(9, 30, 59), Qt::UTC)));
    EXPECT_EQ(shifttexts::cardTitle(open), QStringLiteral("Shift Active (ID: shf_hbr_)"));
    EXPECT_EQ(shifttexts::cardSubtitle(open),
              QStringLiteral("Opened Float: $100.00 • Started: 2026-03-06 09:30"));
    // The opening time is left invalid, as the title does not use it.
    EXPECT_EQ(shifttexts::cardTitle(ShiftState::open(Shift(QStringLiteral("s1"), 0, {}))),
              QStringLiteral("Shift Active (ID: s1)"));

    EXPECT_EQ(shifttexts::reportRowSubtitle(std::nullopt),
              QStringLiteral("No closed shift found. Close a shift first."));
    EXPECT_EQ(shifttexts::reportRowSubtitle(QStringLiteral("shf_dtn_0001")),
              QStringLiteral("Shift ID: shf_dtn_... — tap to view end-of-day summary"));
    EXPECT_EQ(shifttexts::reportRowSubtitle(QStringLiteral("s7")),
              QStringLiteral("Shift ID: s7... — tap to view end-of-day summary"));
}

// Typed text counts as a whole or not at all: blanks around it are ignored, but "12,50" gives 0
// and not 12, since the comma is no decimal point here. A negative amount passes through
// unchanged.
TEST(ShiftTexts, AmountsTypedAndPrefilled)
{
    const struct {
        const char *typed;
        double expected;
    } cases[] = {{"100.00", 100}, {"  75.5 ", 75.5}, {"abc", 0}, {"", 0}, {"12,50", 0}, {"-3", -3}};
    for (const auto &c : cases)
        EXPECT_EQ(shifttexts::parseAmount(QString::fromLatin1(c.typed)), c.expected) << c.typed;
    // A whole amount keeps one decimal, others only the digits they need, so this differs from the
    // two fixed decimals of "$100.00".
    EXPECT_EQ(shifttexts::amountPrefill(100), QStringLiteral("100.0"));
    EXPECT_EQ(shifttexts::amountPrefill(85.25), QStringLiteral("85.25"));
}
