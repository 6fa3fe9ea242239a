/*
 * Tests the customer list and customer group providers against a development back office that
 * answers real HTTP requests. Each test gets its own AppScope with fakes and a client pointed at
 * that server, signs in where it needs a session, asks a notifier for data and waits until loading
 * ends. It then checks two sides: what the notifier holds, and which requests the server recorded.
 * The recorded requests are what tells a cached answer from a fresh one. The server is shared
 * between tests, so it is reset before each of them.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/customer/providers/customer_provider.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QStringList>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Serves to match recorded requests, to force replies and to post a new customer, so it has to be
// the exact path the provider asks for.
constexpr const char *kCustomers = "/api/v1/pos/customers";
constexpr const char *kGroups = "/api/v1/pos/customer-groups";

devbo::DevBackoffice &bo()
{
    return sharedBackoffice();
}

QStringList namesOf(const QList<Customer> &customers)
{
    QStringList names;
    for (const Customer &c : customers)
        names.append(c.name());
    // Keeps the order of the answer, which the tests compare as well.
    return names;
}

// The GET requests to `path`.
std::vector<devbo::RecordedRequest> requestsTo(const char *path)
{
    // Holds copies, so the result stays usable after the server's record is cleared. Counting GET
    // alone keeps the POST that registers a member out of the totals.
    std::vector<devbo::RecordedRequest> found;
    for (const auto &r : bo().requests()) {
        if (r.path == path && r.method == "GET")
            found.push_back(r);
    }
    return found;
}

// A scope with fakes whose client talks to the back office with a short time-out.
class CustomerProviderTest : public ::testing::Test
{
protected:
    // Runs before each test. The client takes the session notifier of the same scope, so a later
    // signIn() applies to it without building it again. No session is set here, which lets a test
    // begin signed out.
    void SetUp() override
    {
        bo().reset();
        fakes = installFakePlatform(scope);
        scope.provide<HttpClient>(std::make_unique<HttpClient>(
            HttpClientConfig{QString::fromStdString(bo().baseUrl()), QString()},
            scope.get<ApiSessionNotifier>(), 2s));
    }

    // Sets a session whose token the back office issued for `email`. The ids stay the same for any
    // email, so signing in as the cashier after the owner changes just the token, and the
    // providers still have to treat it as a new session.
    void signIn(const char *email = "owner@vidivo.test")
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(bo().issueToken(email, "str_downtown")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    CustomersListNotifier &customers() { return scope.get<CustomersListNotifier>(); }
    CustomerGroupsNotifier &groups() { return scope.get<CustomerGroupsNotifier>(); }

    // The entry of `search` once it is no longer loading.
    CustomersListNotifier::Entry settled(const QString &search)
    {
        // get() starts the load if the text has no entry yet, while peek() reads the cache without
        // asking the server. The entry is returned by value, so it remains valid when a test
        // invalidates that text afterwards.
        customers().get(search);
        EXPECT_TRUE(waitUntil([&] { return !customers().peek(search)->isLoading(); }));
        return *customers().peek(search);
    }

    // GoogleTest builds a new fixture object for each test, so cached entries and the session
    // never carry over to the next one.
    AppScope scope;
    FakePlatform fakes;
};

TEST_F(CustomerProviderTest, SendsTheTrimmedSearchOnlyWhenItIsNotBlank)
{
    signIn();
    struct Case {
        const char *name;
        QString search;
        // std::nullopt means the request must carry no `q` at all, which is not the same as an
        // empty one.
        std::optional<std::string> q;
        QStringList first; // leading names of the answer
    };
    const Case cases[] = {
        {"empty", QString(), std::nullopt, {"Ann Lee", "Ben Ortiz"}},
        {"spaces only", QStringLiteral("   "), std::nullopt, {"Ann Lee", "Ben Ortiz"}},
        {"padded", QStringLiteral("  chloe "), "chloe", {"Chloe Park"}},
        {"member code", QStringLiteral("MBR-1007"), "MBR-1007", {"Gina Rossi"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of the previous case, so the count of 1 below belongs to this
        // search alone. It also shows that "   " loads its own entry although, like the empty
        // text, it is sent without `q`.
        bo().clearRequests();
        const auto entry = settled(c.search);
        ASSERT_TRUE(entry.hasData()) << entry.errorMessage().toStdString();
        // Compares just as many leading names as the case lists, so the unfiltered answers may be
        // longer.
        EXPECT_EQ(namesOf(*entry.value()).mid(0, c.first.size()), c.first);
        const auto sent = requestsTo(kCustomers);
        ASSERT_EQ(sent.size(), 1u);
        if (c.q) {
            ASSERT_EQ(sent[0].query.count("q"), 1u);
            // For the padded case the search "  chloe " must arrive as "chloe".
            EXPECT_EQ(sent[0].query.find("q")->second, *c.q);
        } else {
            EXPECT_EQ(sent[0].query.count("q"), 0u);
        }
    }
}

TEST_F(CustomerProviderTest, EachTextIsCachedUntilItsOwnEntryIsInvalidated)
{
    signIn();
    ASSERT_TRUE(settled(QStringLiteral("a")).hasData());
    ASSERT_TRUE(settled(QStringLiteral("an")).hasData());
    EXPECT_EQ(requestsTo(kCustomers).size(), 2u);

    // Asking again is served from the cache.
    customers().get(QStringLiteral("a"));
    customers().get(QStringLiteral("an"));
    // Gives an unwanted request time to reach the server; without the pause the count could be
    // read too early and pass by mistake.
    QTest::qWait(50);
    EXPECT_EQ(requestsTo(kCustomers).size(), 2u);

    // A member registered meanwhile shows up only in the entry that is loaded again.
    runTask(scope.get<HttpClient>().post(QString::fromLatin1(kCustomers),
                                         nlohmann::ordered_json{{"name", "Anna New"}}));
    customers().invalidate(QStringLiteral("an"));
    EXPECT_EQ(customers().peek(QStringLiteral("an")), nullptr);
    ASSERT_NE(customers().peek(QStringLiteral("a")), nullptr) << "other entries stay";
    EXPECT_TRUE(namesOf(*settled(QStringLiteral("an")).value()).contains("Anna New"));
    // "Anna New" contains "a" as well, so her absence shows that this entry is still the old
    // answer. It is read with peek(), which leaves the cache as it is.
    EXPECT_FALSE(namesOf(*customers().peek(QStringLiteral("a"))->value()).contains("Anna New"));
    // Two first loads and one reload make 3.
    EXPECT_EQ(requestsTo(kCustomers).size(), 3u);
}

TEST_F(CustomerProviderTest, ReadsNullAsEmptyAndRefusesOtherShapes)
{
    signIn();
    struct Case {
        const char *name;
        int status;
        std::string body;
        // True when the entry must end in an error. Otherwise it must hold data, namely an empty
        // list.
        bool fails;
        QString error; // the failure's text; empty: any text
    };
    const Case cases[] = {
        {"empty body", 200, "", false, {}},
        {"null", 200, "null", false, {}},
        {"object", 200, R"({"items":[]})", true, QStringLiteral("The customer list is not a list")},
        {"not json", 200, "<html>", true, QStringLiteral("The customer list is not JSON")},
        {"element without name", 200, R"([{"id":"c1","tenant_id":"t"}])", true, {}},
        {"server error", 500, R"({"error":{"code":"BOOM","message":"Database down."}})", true,
         QStringLiteral("Database down.")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().forceReply(kCustomers, c.status, c.body);
        // The counter gives each case a new text ("case 1", "case 2" and so on). With a repeated
        // text the cache would answer and the forced reply would never be read.
        const auto entry = settled(QStringLiteral("case %1").arg(++n));
        if (c.fails) {
            ASSERT_TRUE(entry.hasError());
            EXPECT_FALSE(entry.errorMessage().isEmpty());
            if (!c.error.isEmpty()) {
                EXPECT_EQ(entry.errorMessage(), c.error);
            }
        } else {
            ASSERT_TRUE(entry.hasData()) << entry.errorMessage().toStdString();
            EXPECT_TRUE(entry.value()->isEmpty());
        }
    }
}

TEST_F(CustomerProviderTest, SessionChangesDropEntriesAndReloadGroups)
{
    // Without a session nothing is asked of the server.
    EXPECT_TRUE(settled(QStringLiteral("ann")).value()->isEmpty());
    ASSERT_TRUE(groups().state().hasData());
    EXPECT_TRUE(groups().groups().isEmpty());
    // Holds for customers and groups together: the entry and the groups above were settled as
    // empty without any request.
    EXPECT_TRUE(bo().requests().empty());

    // Connected before signing in, because the entry is dropped while the session is being set.
    SignalCounter entryChanges(&customers(), &CustomersListNotifier::entryChanged);
    signIn();
    // The entry cached while signed out was an empty list. Had it been kept, "ann" would still
    // find nobody after sign-in.
    EXPECT_EQ(customers().peek(QStringLiteral("ann")), nullptr) << "dropped on sign-in";
    EXPECT_GE(entryChanges.count(), 1);
    EXPECT_EQ(namesOf(*settled(QStringLiteral("ann")).value()), QStringList{"Ann Lee"});

    // Nothing here asks for a reload: the groups notifier follows the session by itself, and the
    // wait is for its answer.
    ASSERT_TRUE(waitUntil([this] { return groups().state().hasData(); }));
    QStringList groupNames;
    for (const CustomerGroup &g : groups().groups())
        groupNames.append(g.name());
    EXPECT_EQ(groupNames, (QStringList{"VIP Members", "Staff", "Wholesale", "Regulars"}))
        << "the other workspace's group is not served";
    EXPECT_EQ(groups().groups().first().discountKind(), DiscountType::percentage);
    EXPECT_EQ(groups().groups().first().discountValue(), 10.0);
    EXPECT_EQ(requestsTo(kGroups).size(), 1u);

    // A new session loads the groups again; an invalidation too.
    signIn("cashier@vidivo.test");
    ASSERT_TRUE(waitUntil([this] { return groups().state().hasData(); }));
    // The state alone could not tell old data from new; the second request proves that the groups
    // were loaded again for the new session.
    EXPECT_EQ(requestsTo(kGroups).size(), 2u);
    groups().invalidate();
    ASSERT_TRUE(waitUntil([this] { return groups().state().hasData(); }));
    EXPECT_EQ(requestsTo(kGroups).size(), 3u);

    // A failed reload keeps the groups already known.
    bo().forceReply(kGroups, 503, R"({"error":{"code":"DOWN","message":"Try later."}})");
    groups().invalidate();
    ASSERT_TRUE(waitUntil([this] { return groups().state().hasError(); }));
    EXPECT_EQ(groups().errorText(), "Try later.");
    // The error lives in the state while groups() goes on returning the last good list, here the 4
    // groups named above.
    EXPECT_EQ(groups().groups().size(), 4);

    // Signing out empties them without a request.
    bo().clearRequests();
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    // Read straight after the session is removed, with no wait: the groups must not outlive the
    // session even for a moment.
    EXPECT_TRUE(groups().groups().isEmpty());
    EXPECT_TRUE(requestsTo(kGroups).empty());
}

} // namespace
