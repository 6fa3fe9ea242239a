/*
 * Checks how an analytics body turns into figure texts, pie slices and chart bars, and how the
 * notifier loads that body over HTTP. The pure tests pass JSON text through read() and hand the
 * result to the analyticsrules functions, with no server involved. The notifier test runs an
 * HttpClient against the back office shared between tests, so the fixture resets it first, then
 * provides the client, and the test signs in. Loading is asynchronous there: a reply is forced,
 * the notifier is invalidated, and the test waits for the state to change before reading it.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/json/json_read_error.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/settings/analytics/analytics_summary.h"
#include "features/settings/analytics/analytics_summary_notifier.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kSummary = "/api/v1/pos/analytics/summary";

AnalyticsSummary read(const char *body)
{
    // The ordered_json alias keeps object keys in the order of the text. A sorting json type would
    // put Croissant before Espresso and break the server-order checks below.
    return AnalyticsSummary::fromJson(json::parse(body));
}

TEST(AnalyticsSummary, FigureTexts)
{
    // Orders lose their fraction without rounding (7.9 gives "7"), while money is rounded to
    // cents. 156.125 is exact in binary, so "$156.13" shows that a half goes up; rounding halves
    // to even would give "$156.12".
    struct Case {
        const char *name;
        const char *body;
        const char *revenue, *orders, *average;
    } cases[] = {
        {"EmptyObject", "{}", "$0.00", "0", "$0.00"},
        {"Null", "null", "$0.00", "0", "$0.00"},
        {"FractionDropped",
         R"({"total_revenue":1234.5,"total_orders":7.9,"avg_order_value":156.125})", "$1234.50",
         "7", "$156.13"},
        {"NullsAreAbsent", R"({"total_revenue":null,"total_orders":null,"avg_order_value":null})",
         "$0.00", "0", "$0.00"},
        {"WholeNumbers", R"({"total_revenue":10,"total_orders":12,"avg_order_value":0.005})",
         "$10.00", "12", "$0.01"},
    };
    for (const Case &c : cases) {
        const AnalyticsSummary s = read(c.body);
        EXPECT_EQ(analyticsrules::revenueText(s), c.revenue) << c.name;
        EXPECT_EQ(analyticsrules::ordersText(s), c.orders) << c.name;
        EXPECT_EQ(analyticsrules::averageText(s), c.average) << c.name;
    }
}

TEST(AnalyticsSummary, ValuesThatAreNotNumbersFailTheSummary)
{
    // Each body is well-formed JSON, so parsing succeeds and the exception has to come from
    // reading the fields. A null total counts as absent in the test above, but a null inside
    // top_products is an error.
    for (const char *body :
         {R"([])", R"({"total_revenue":"12"})", R"({"total_orders":"12"})",
          R"({"avg_order_value":true})", R"({"payment_methods":[]})",
          R"({"payment_methods":{"cash":"12"}})", R"({"top_products":{"Tea":null}})"})
        EXPECT_THROW((void)read(body), JsonReadError) << body;
}

TEST(AnalyticsSummary, PieSlicesColouredByKeyInServerOrder)
{
    const AnalyticsSummary s =
        read(R"({"payment_methods":{"card":300,"cash":100,"qr":50,"voucher":50}})");
    const QList<PieSlice> slices = analyticsrules::pieSlices(s);
    ASSERT_EQ(slices.size(), 4);
    // The amounts add up to 500, so card gets 300 / 500 * 360 = 216 degrees, cash 72, and qr and
    // voucher 36 each.
    const struct {
        const char *key;
        QColor color;
        const char *label;
        double sweep;
    } expected[] = {{"card", QColor(0x21, 0x96, 0xF3), "CARD\n$300", 216},
                    {"cash", QColor(0x4C, 0xAF, 0x50), "CASH\n$100", 72},
                    {"qr", QColor(0x9C, 0x27, 0xB0), "QR\n$50", 36},
                    {"voucher", QColor(0x9E, 0x9E, 0x9E), "VOUCHER\n$50", 36}};
    // Each slice must start where the previous one ended. Card runs from -90 to 126, so its middle
    // lies at 18 degrees, right of the centre, which the labelX check relies on.
    double start = -90;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slices[i].key, expected[i].key);
        EXPECT_EQ(slices[i].color, expected[i].color) << expected[i].key;
        EXPECT_EQ(slices[i].label, expected[i].label);
        EXPECT_DOUBLE_EQ(slices[i].startAngle, start);
        EXPECT_DOUBLE_EQ(slices[i].sweepAngle, expected[i].sweep);
        start += expected[i].sweep;
    }
    // A label sits inside its own section: the card section is the right-hand 216°.
    EXPECT_GT(slices[0].labelX, 0.5);
    // The label rounds to whole dollars, so 99.5 becomes $100.
    EXPECT_EQ(analyticsrules::sliceLabel(QStringLiteral("cash"), 99.5), "CASH\n$100");
    // Nothing to split: no section covers anything.
    for (const PieSlice &slice :
         analyticsrules::pieSlices(read(R"({"payment_methods":{"cash":0}})")))
        EXPECT_EQ(slice.sweepAngle, 0);
    // Amounts whose sum overflows a double still split the circle.
    const QList<PieSlice> huge = analyticsrules::pieSlices(
        read(R"({"payment_methods":{"cash":1.7e308,"card":1.7e308,"qr":-1e308}})"));
    // 1.7e308 twice exceeds the largest double; a plain sum would be infinite and each share zero.
    // The negative amount gets no sweep but keeps its slice, which starts at -90 + 180 + 180 =
    // 270.
    ASSERT_EQ(huge.size(), 3);
    EXPECT_DOUBLE_EQ(huge[0].sweepAngle, 180);
    EXPECT_DOUBLE_EQ(huge[1].sweepAngle, 180);
    EXPECT_EQ(huge[2].sweepAngle, 0);
    EXPECT_DOUBLE_EQ(huge[2].startAngle, 270);
}

TEST(AnalyticsSummary, BarsKeepServerOrderAndCutNames)
{
    const AnalyticsSummary s =
        read(R"({"top_products":{"Espresso":40,"Croissant":25,"Tea":10,"Überlänge!":5}})");
    const QList<ChartBar> bars = analyticsrules::bars(s);
    ASSERT_EQ(bars.size(), 4);
    EXPECT_EQ(bars[0].label, "Espresso") << "8 characters stay whole";
    EXPECT_EQ(bars[1].label, "Croissan..") << "9 characters are cut";
    EXPECT_EQ(bars[2].label, "Tea");
    // Eight characters are kept, not eight bytes: "Ü" and "ä" take two bytes each in UTF-8.
    EXPECT_EQ(bars[3].label, "Überläng..");
    // The axis reaches the largest bar in four round steps.
    const ValueAxis axis = analyticsrules::valueAxis(s);
    EXPECT_EQ(axis.top, 40);
    EXPECT_EQ(axis.labels, (QStringList{"40", "30", "20", "10", "0"}));
    EXPECT_DOUBLE_EQ(bars[0].fraction, 1.0);
    EXPECT_DOUBLE_EQ(bars[1].fraction, 25.0 / 40);

    // A quarter of 41 is 10.25, which goes up to a step of 20 and so a top of 80. For 0.3 the
    // quarter is 0.075, the step 0.1 and the top 0.4.
    EXPECT_EQ(analyticsrules::valueAxis(read(R"({"top_products":{"a":41}})")).top, 80);
    EXPECT_EQ(analyticsrules::valueAxis(read(R"({"top_products":{"a":0.3}})")).labels,
              (QStringList{"0.4", "0.3", "0.2", "0.1", "0"}));
    // A negative value gives a bar of no height instead of one below the axis.
    EXPECT_EQ(analyticsrules::bars(read(R"({"top_products":{"a":-3}})"))[0].fraction, 0);
}

class AnalyticsProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sharedBackoffice().reset();
        fakes = installFakePlatform(scope);
        scope.provide<HttpClient>(std::make_unique<HttpClient>(
            HttpClientConfig{QString::fromStdString(sharedBackoffice().baseUrl()), QString()},
            scope.get<ApiSessionNotifier>(), 2s));
    }

    // Kept out of SetUp so that a test can look at the notifier before there is a session. The
    // token comes from the same back office that will answer the requests.
    void signIn()
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(sharedBackoffice().issueToken("owner@vidivo.test")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    AppScope scope;
    FakePlatform fakes;
};

TEST_F(AnalyticsProviderTest, LoadsTheStoreSummaryAndReportsFailures)
{
    auto &summary = scope.get<AnalyticsSummaryNotifier>();
    EXPECT_TRUE(summary.isLoading()) << "nothing to show without a session";
    signIn();
    // Setting the session is enough to start the load; the test makes no call to the notifier for
    // it.
    ASSERT_TRUE(waitUntil([&] { return summary.state().hasData(); }));
    const AnalyticsSummary &s = *summary.state().value();
    EXPECT_GT(s.totalOrders, 0);
    EXPECT_FALSE(s.paymentMethods.isEmpty());
    EXPECT_FALSE(s.topProducts.isEmpty());
    ASSERT_FALSE(sharedBackoffice().requests().empty());
    const auto asked = sharedBackoffice().requests().back();
    EXPECT_EQ(asked.path, kSummary);

    // The reply has to be forced before invalidate(), which starts the next request. Failures and
    // successes alternate from here on, so each wait looks for a different state from the one
    // before.
    sharedBackoffice().forceReply(kSummary, 500,
                                  R"({"error":{"code":"DOWN","message":"Reports are offline."}})");
    summary.invalidate();
    ASSERT_TRUE(waitUntil([&] { return summary.state().hasError(); }));
    EXPECT_EQ(summary.errorText(), "Reports are offline.");

    sharedBackoffice().forceReply(kSummary, 200, "");
    summary.invalidate();
    ASSERT_TRUE(waitUntil([&] { return summary.state().hasData(); }));
    EXPECT_EQ(*summary.state().value(), AnalyticsSummary{}) << "an empty body is an empty summary";

    // Status 200 is not enough: a body that cannot be read also ends in the error state, with a
    // text naming the field.
    sharedBackoffice().forceReply(kSummary, 200, R"({"total_orders":"many"})");
    summary.invalidate();
    ASSERT_TRUE(waitUntil([&] { return summary.state().hasError(); }));
    EXPECT_EQ(summary.errorText(), "Invalid analytics summary: total_orders is not a number");
}

} // namespace
