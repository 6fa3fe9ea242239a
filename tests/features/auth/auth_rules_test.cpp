/*
 * Pins down the rules around signing in: how an auth state is copied, how the login body is built,
 * how server replies are read, and how a stream of bytes becomes event lines. Most tests walk a
 * table of cases, with SCOPED_TRACE putting the failing row in the report. The readers treat bad
 * input in different ways, which the tests keep apart: some throw AuthReplyError, some skip the
 * entry, others answer false or no value. For the event stream, linesOf feeds a splitter piece by
 * piece and finishes it, and the revocation check then looks at single lines.
 */
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/auth_state.h"
#include "features/auth/providers/session_event_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

TEST(AuthStateTest, CopyWithKeepsIdentityAndNeverCarriesTheMessage)
{
    // The texts are filled and each flag except isLoading is true, so a copy that loses a field
    // shows up below.
    const AuthState base({.isAuthenticated = true,
                          .email = QStringLiteral("a@b.c"),
                          .displayName = QStringLiteral("a"),
                          .errorMessage = QStringLiteral("old"),
                          .isLoading = false,
                          .needsStoreSelection = true,
                          .canTakeOverSession = true,
                          .mfaRequired = true});

    // Only isLoading given: the message goes, the flags stay.
    const AuthState loading = base.copyWith({.isLoading = true});
    EXPECT_TRUE(loading.isLoading());
    EXPECT_FALSE(loading.errorMessage());
    EXPECT_TRUE(loading.canTakeOverSession());
    EXPECT_TRUE(loading.mfaRequired());
    EXPECT_TRUE(loading.isAuthenticated());
    EXPECT_TRUE(loading.needsStoreSelection());
    EXPECT_EQ(loading.email(), QStringLiteral("a@b.c"));
    EXPECT_EQ(loading.displayName(), QStringLiteral("a"));

    // A given message is taken, unless clearError forces it away; flags take given values.
    const AuthState refused = base.copyWith(
        {.errorMessage = QStringLiteral("new"), .canTakeOverSession = false, .mfaRequired = false});
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("new"));
    // An explicit false must differ from a flag left out: the earlier copy omitted these two and
    // they stayed true.
    EXPECT_FALSE(refused.canTakeOverSession());
    EXPECT_FALSE(refused.mfaRequired());
    EXPECT_FALSE(
        base.copyWith({.errorMessage = QStringLiteral("x"), .clearError = true}).errorMessage());

    // Without a message, signing out gives exactly the default state, so the two compare equal.
    EXPECT_EQ(AuthState::signedOut(), AuthState());
    EXPECT_EQ(AuthState::signedOut(QStringLiteral("m")).errorMessage(), QStringLiteral("m"));
}

TEST(AuthRepliesTest, EmailNormalisationAndDisplayName)
{
    struct Case {
        const char *typed;
        const char *normalized;
        const char *displayName;
    } cases[] = {
        {"  Owner@Vidivo.TEST ", "owner@vidivo.test", "owner"},
        {"\tcashier@vidivo.test\n", "cashier@vidivo.test", "cashier"},
        {"NoAtSign", "noatsign", "noatsign"},
        {"a@b@c", "a@b@c", "a"},
        {"@host", "@host", ""},
        {"   ", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString normalized = auth::normalizedEmail(QString::fromUtf8(c.typed));
        EXPECT_EQ(normalized, QString::fromUtf8(c.normalized));
        EXPECT_EQ(auth::displayNameFromEmail(normalized), QString::fromUtf8(c.displayName));
    }
}

TEST(AuthRepliesTest, LoginBodySendsTheTrimmedCodeOnlyWhenThereIsOne)
{
    const DeviceIdentity device{QStringLiteral("till-01"),
                                auth::deviceLabel(QStringLiteral("windows"))};
    struct Case {
        const char *code;
        // No value means the key must be missing from the body altogether, not present with an
        // empty text or null.
        std::optional<std::string> sent;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\t\n", std::nullopt},
        {" 246810 ", "246810"},
        {"RECOVER-0001", "RECOVER-0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The code and the password both come with outer spaces, but only the code is trimmed:
        // spaces can be part of a password, so cutting them would change it.
        const ordered_json body =
            auth::loginRequestBody(QStringLiteral("a@b.c"), QStringLiteral(" pass word "),
                                   QString::fromUtf8(c.code), device, false);
        if (c.sent)
            EXPECT_EQ(body.at("mfa_code"), *c.sent);
        else
            EXPECT_FALSE(body.contains("mfa_code"));
        EXPECT_EQ(body.at("password"), " pass word "); // exactly as typed
    }
    const ordered_json body = auth::loginRequestBody(QStringLiteral("a@b.c"), QStringLiteral("p"),
                                                     QString(), device, true);
    // Comparing the dumped text fixes the order of the keys as well as their values, since
    // ordered_json keeps insertion order. It also shows that a null code adds no mfa_code key and
    // that the label for "windows" becomes "windows desktop".
    EXPECT_EQ(body.dump(), R"({"email":"a@b.c","password":"p","device_id":"till-01",)"
                           R"("device_label":"windows desktop","client_type":"pos_desktop",)"
                           R"("take_over_existing_session":true})");
}

TEST(AuthRepliesTest, LoginReplyNeedsThreeTexts)
{
    // The empty user object is accepted: only the three texts decide whether the reply is good.
    const auto good =
        ordered_json::parse(R"({"access_token":"t","user_id":"u","tenant_id":"n","user":{}})");
    const LoginReply reply = auth::readLoginReply(good);
    EXPECT_EQ(reply.accessToken, QStringLiteral("t"));
    EXPECT_EQ(reply.userId, QStringLiteral("u"));
    EXPECT_EQ(reply.tenantId, QStringLiteral("n"));

    // In turn: a missing text, a number, a null, and three replies that are not objects. All of
    // them are valid JSON, so the exception has to come from the reader, and it must be
    // AuthReplyError rather than one of the JSON library's own.
    for (const char *bad :
         {R"({"access_token":"t","user_id":"u"})",
          R"({"access_token":1,"user_id":"u","tenant_id":"n"})",
          R"({"access_token":"t","user_id":null,"tenant_id":"n"})", R"([])", R"(null)", R"("t")"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(auth::readLoginReply(ordered_json::parse(bad)), AuthReplyError);
    }
}

TEST(AuthRepliesTest, ActiveStoresSkipOtherEntries)
{
    // Only s1 and s5 survive. Entries that are not objects are passed over without an error, and
    // the status must be exactly "active": "inactive", a missing status and "ACTIVE" all drop the
    // store.
    const auto list = ordered_json::parse(R"([
        {"id":"s1","company_id":"c1","name":"One","code":"A","status":"active"},
        "not an object", 7, null,
        {"id":"s2","company_id":"c1","name":"Two","code":"B","status":"inactive"},
        {"id":"s3","company_id":"c2","name":"Three","code":"C"},
        {"id":"s4","company_id":"c2","name":"Four","code":"D","status":"ACTIVE"},
        {"id":"s5","company_id":"c2","name":"Five","code":"E","status":"active"}
    ])");
    const QList<StoreScope> stores = auth::readActiveStores(list);
    ASSERT_EQ(stores.size(), 2);
    EXPECT_EQ(stores[0],
              (StoreScope{QStringLiteral("s1"), QStringLiteral("c1"), QStringLiteral("One")}));
    EXPECT_EQ(stores[1].id, QStringLiteral("s5"));

    // The list must be the reply itself; an object wrapped around it is refused, not read as an
    // empty list.
    EXPECT_THROW(auth::readActiveStores(ordered_json::parse(R"({"stores":[]})")), AuthReplyError);
    // An active store without its code (or with a number for a text) is a malformed reply.
    EXPECT_THROW(auth::readActiveStores(ordered_json::parse(
                     R"([{"id":"s1","company_id":"c1","name":"One","status":"active"}])")),
                 AuthReplyError);
    EXPECT_THROW(auth::readActiveStores(ordered_json::parse(
                     R"([{"id":1,"company_id":"c1","name":"One","code":"A","status":"active"}])")),
                 AuthReplyError);
}

TEST(AuthRepliesTest, OnlyAllowedTrueAllows)
{
    // Anything but a JSON true under "allowed" means no, so a malformed reply denies access
    // instead of throwing. The text "true" and the number 1 are not converted.
    struct Case {
        const char *reply;
        bool allowed;
    } cases[] = {
        {R"({"allowed":true})", true},
        {R"({"allowed":false})", false},
        {R"({"allowed":"true"})", false},
        {R"({"allowed":1})", false},
        {R"({})", false},
        {R"(null)", false},
        {R"([true])", false},
        {R"(true)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(auth::isAllowedReply(ordered_json::parse(c.reply)), c.allowed);
    }
}

TEST(AuthRepliesTest, FilterKeepsAllowedStoresInOrder)
{
    const QList<StoreScope> stores{{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("A")},
                                   {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("B")},
                                   {QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("D")}};
    // Flags belong to stores by position: true, false, true keeps a and d and drops b. Each call
    // here passes one flag per store.
    const QList<StoreScope> kept = filterAllowedStoreScopes(stores, {true, false, true});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].id, QStringLiteral("a"));
    EXPECT_EQ(kept[1].id, QStringLiteral("d"));
    EXPECT_TRUE(filterAllowedStoreScopes(stores, {false, false, false}).isEmpty());
    EXPECT_TRUE(filterAllowedStoreScopes({}, {}).isEmpty());
}

TEST(AuthRepliesTest, MfaChallengeCodes)
{
    // The whole code is compared, case included, so "mfa_required" is no challenge. Other login or
    // network errors and an empty code are none either.
    struct Case {
        const char *code;
        bool challenge;
    } cases[] = {
        {"MFA_REQUIRED", true},         {"MFA_CODE_INVALID", true},
        {"MFA_CODE_REPLAYED", true},    {"mfa_required", false},
        {"INVALID_CREDENTIALS", false}, {"CONCURRENT_LOGIN_DENIED", false},
        {"NETWORK_ERROR", false},       {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(isMfaChallengeCode(QString::fromLatin1(c.code)), c.challenge);
    }
}

TEST(AuthRepliesTest, MembersAndPinLength)
{
    // The second entry covers the lenient side: the number 7 becomes the text "7", a null
    // display_name counts as absent, and the unknown key x is ignored.
    const auto members = auth::readMembers(ordered_json::parse(
        R"([{"user_id":"u1","role":"owner"},{"user_id":7,"display_name":null,"x":[1]}])"));
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 2);
    EXPECT_EQ((*members)[0], Member({.userId = "u1", .role = "owner"}));
    // Members are read in their text form; null and missing are absent.
    EXPECT_EQ((*members)[1], Member({.userId = "7"}));
    // A JSON null gives no list at all, which callers can tell apart from a list that was read.
    EXPECT_FALSE(auth::readMembers(nullptr));
    EXPECT_THROW(auth::readMembers(ordered_json::parse(R"({"members":[]})")), AuthReplyError);
    // One entry that is not an object refuses the whole list, unlike readActiveStores, which skips
    // such entries.
    EXPECT_THROW(auth::readMembers(ordered_json::parse(R"([{"user_id":"u1"},"u2"])")),
                 AuthReplyError);

    struct Case {
        const char *reply;
        // No value stands for each unusable reply, as this reader does not throw. 6.0 is refused
        // because JSON parses it as a floating-point number, and 99999999999 is beyond a 32-bit
        // int, so it must not be narrowed into one.
        std::optional<int> length;
    } cases[] = {
        {R"({"pin_length":6})", 6},
        {R"({"pin_length":4})", 4},
        {R"({"pin_length":6.0})", {}},
        {R"({"pin_length":"6"})", {}},
        {R"({"pin_length":null})", {}},
        {R"({})", {}},
        {R"([6])", {}},
        {R"({"pin_length":99999999999})", {}},
        // Only the lengths the policy offers.
        {R"({"pin_length":0})", {}},
        {R"({"pin_length":-4})", {}},
        {R"({"pin_length":5})", {}},
        {R"({"pin_length":8})", {}},
        {R"({"pin_length":1000000})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(auth::readPinLength(ordered_json::parse(c.reply)), c.length);
    }
}

// Feeds the pieces and returns every line, the unterminated last one included.
QStringList linesOf(const QList<QByteArray> &pieces)
{
    // A new splitter for each call, because it carries unfinished lines and characters from one
    // piece to the next.
    SessionEventLines splitter;
    QStringList lines;
    for (const QByteArray &piece : pieces)
        lines += splitter.feed(piece);
    // Must follow the last feed, as it hands over the text still waiting for a line end. After
    // "a\nb\n" nothing is waiting, so no empty third line appears.
    lines += splitter.finish();
    return lines;
}

TEST(SessionEventLinesTest, LinesEndAtLfCrOrCrlfAcrossPieces)
{
    struct Case {
        const char *name;
        // Where the bytes are cut must not change the lines. A CR ends its line at once, and an LF
        // opening the next piece belongs to it, while a second CR ends an empty line. The bytes C3
        // and A9 arrive apart yet give one é; C3 followed by LF becomes U+FFFD and the LF still
        // ends the line. A byte order mark is dropped only at the very start, even when cut in
        // two. Its literal is split before "a" because a hex escape would swallow that letter.
        QList<QByteArray> pieces;
        QStringList lines;
    } cases[] = {
        {"LF", {"a\nb\n"}, {"a", "b"}},
        {"CR", {"a\rb\r"}, {"a", "b"}},
        {"CRLF", {"a\r\nb\r\n"}, {"a", "b"}},
        {"blank lines kept", {"a\n\nb\r\n\r\n"}, {"a", "", "b", ""}},
        {"CR then LF in the next piece", {"a\r", "\nb\n"}, {"a", "b"}},
        {"CR then CR", {"a\r", "\rb"}, {"a", "", "b"}},
        {"line cut across pieces", {"event: sess", "ion.revoked\n"}, {"event: session.revoked"}},
        {"unterminated last line", {"a\nevent: session.revoked"}, {"a", "event: session.revoked"}},
        {"empty pieces", {"", "a", "", "\n"}, {"a"}},
        {"UTF-8 split inside a character", {"caf\xc3", "\xa9\n"}, {QString::fromUtf8("café")}},
        {"broken UTF-8 at a piece's end keeps the line end",
         {"a\xc3", "\nevent: session.revoked\n"},
         {QStringLiteral("a\uFFFD"), "event: session.revoked"}},
        {"byte order mark opening the stream dropped",
         {"\xef\xbb", "\xbf"
                      "a\n\xef\xbb\xbf"},
         {"a", QStringLiteral("\uFEFF")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.pieces), c.lines);
    }
}

TEST(SessionEventLinesTest, OnlyTheExactRevocationLineCounts)
{
    // The whole line has to match: a trailing space, a missing space after the colon, a capital E
    // or a longer event name is enough for false. A data line that mentions the event does not
    // count.
    struct Case {
        const char *line;
        bool revoked;
    } cases[] = {
        {"event: session.revoked", true},
        {"event: session.revoked ", false},
        {"event:session.revoked", false},
        {" event: session.revoked", false},
        {"Event: session.revoked", false},
        {"data: session.revoked", false},
        {"data: {\"event\":\"session.revoked\"}", false},
        {": event: session.revoked", false},
        {"event: session.revoked.later", false},
        {"event: session.created", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SessionEventLines::isSessionRevoked(QString::fromUtf8(c.line)), c.revoked);
    }
    // Through the splitter: CRLF and CR endings still give the exact line.
    for (const QByteArray &body : {QByteArray("event: session.revoked\r\ndata: {}\r\n\r\n"),
                                   QByteArray("event: session.revoked\rdata: {}\r\r")}) {
        // Both bodies contain line ends, so first() has a line to return. A CR left on it would
        // break the exact match.
        EXPECT_TRUE(SessionEventLines::isSessionRevoked(linesOf({body}).first()));
    }
}

} // namespace
