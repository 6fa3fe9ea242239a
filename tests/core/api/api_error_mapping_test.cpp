/*
 * Covers the steps that turn a failed or finished request into values the application can use,
 * with no server or event loop. Raw body bytes become JSON, a Qt network error with its optional
 * status becomes a failure kind, and an `HttpError` becomes an `ApiException` with a code and a
 * message. The mapping table feeds its bodies through the real error-body decoder, so a change in
 * decoding or in the JSON text rule can surface there too. Most tests walk a table under
 * `SCOPED_TRACE`, which names the row that failed. No test leaves state behind for another.
 */
#include "core/api/api_exception.h"
#include "core/api/http_body.h"
#include "core/api/http_error.h"
#include "core/json/json_text.h"

#include <gtest/gtest.h>
#include <string>

using nlohmann::ordered_json;

namespace
{

// The bytes go through `decodeErrorBody` first, so each row tests decoding and mapping together.
// The Qt error is the same for every body, which leaves the status and the body as the only inputs
// that vary.
HttpError badResponse(int status, const QByteArray &body)
{
    return HttpError(HttpErrorKind::BadResponse, status, HttpBody::decodeErrorBody(body),
                     QNetworkReply::ProtocolInvalidOperationError, {});
}

struct MappingCase {
    const char *name;
    HttpError error;
    QString code;
    QString message;
};

} // namespace

// Code and message fall back separately. A body with only the message "Down" gives NETWORK_ERROR
// with "Down", while one with only the code "X" keeps "X" and gets the general message. A JSON
// null counts as missing, and an `error` that is not an object, or a body that is an array,
// supplies neither. A connection error has its own message; a time-out and a cancel share the
// general one.
TEST(ApiExceptionMapping, FollowsTheFailureTable)
{
    const MappingCase cases[] = {
        {"connection error",
         HttpError(HttpErrorKind::ConnectionError, std::nullopt, nullptr,
                   QNetworkReply::ConnectionRefusedError, {}),
         "NETWORK_ERROR", "Cannot connect to Vuveror."},
        {"time-out",
         HttpError(HttpErrorKind::Timeout, std::nullopt, nullptr,
                   QNetworkReply::OperationCanceledError, {}),
         "NETWORK_ERROR", "The server request failed."},
        {"caller's cancel",
         HttpError(HttpErrorKind::Cancelled, std::nullopt, nullptr,
                   QNetworkReply::OperationCanceledError, {}),
         "NETWORK_ERROR", "The server request failed."},
        {"code and message",
         badResponse(409, R"({"error":{"code":"CONCURRENT_LOGIN_DENIED","message":"In use"}})"),
         "CONCURRENT_LOGIN_DENIED", "In use"},
        {"numeric code", badResponse(400, R"({"error":{"code":4021,"message":"Bad"}})"), "4021",
         "Bad"},
        {"double code and boolean message",
         badResponse(400, R"({"error":{"code":2.0,"message":true}})"), "2.0", "true"},
        {"code only", badResponse(400, R"({"error":{"code":"X"}})"), "X",
         "The server request failed."},
        {"message only", badResponse(500, R"({"error":{"message":"Down"}})"), "NETWORK_ERROR",
         "Down"},
        {"null members", badResponse(500, R"({"error":{"code":null,"message":null}})"),
         "NETWORK_ERROR", "The server request failed."},
        {"error is a string", badResponse(500, R"({"error":"boom"})"), "NETWORK_ERROR",
         "The server request failed."},
        {"array body", badResponse(500, R"([{"error":{"code":"X","message":"Y"}}])"),
         "NETWORK_ERROR", "The server request failed."},
        {"plain text body", badResponse(502, "Bad Gateway"), "NETWORK_ERROR",
         "The server request failed."},
        {"truncated JSON", badResponse(500, R"({"error":{"code":"X","mess)"), "NETWORK_ERROR",
         "The server request failed."},
        {"empty body", badResponse(404, ""), "NETWORK_ERROR", "The server request failed."},
        {"object code is written compactly",
         badResponse(400, R"({"error":{"code":{"a":[1,2]},"message":"m"}})"), R"({"a":[1,2]})",
         "m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ApiException e = ApiException::fromHttpError(c.error);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), c.message);
        // `what()` has to hold the same text as `message()`, in UTF-8, because code that catches
        // `std::exception` sees nothing else.
        EXPECT_EQ(std::string(e.what()), c.message.toStdString());
    }
}

TEST(ApiExceptionMapping, IsAStdExceptionCarryingTheMessage)
{
    // Caught through the base class on purpose. The "ü" takes two bytes in UTF-8, so a Latin-1
    // conversion inside `what()` would change the text and fail the comparison.
    try {
        throw ApiException(QStringLiteral("C"), QStringLiteral("Kein Zugriff für Sie"));
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Kein Zugriff für Sie"));
    }
}

// Qt reports `OperationCanceledError` for an abort and for an expired transfer time-out alike, so
// the flag set by the caller has to decide between them. A closed connection is split by status:
// with none the server was never heard and it is a connection error, with 200 the reply had begun
// and it is `Other`. A 304 is a bad response even though Qt reports no error.
TEST(HttpFailureKind, SortsQtErrorsAsDecided)
{
    using E = QNetworkReply::NetworkError;
    struct Case {
        const char *name;
        E error;
        std::optional<int> status;
        bool cancelledByCaller;
        HttpErrorKind kind;
    } cases[] = {
        {"caller cancel wins", E::OperationCanceledError, std::nullopt, true,
         HttpErrorKind::Cancelled},
        {"unmarked cancel is the transfer time-out", E::OperationCanceledError, std::nullopt, false,
         HttpErrorKind::Timeout},
        {"socket time-out", E::TimeoutError, std::nullopt, false, HttpErrorKind::Timeout},
        {"refused", E::ConnectionRefusedError, std::nullopt, false, HttpErrorKind::ConnectionError},
        {"unknown host", E::HostNotFoundError, std::nullopt, false, HttpErrorKind::ConnectionError},
        {"network gone", E::TemporaryNetworkFailureError, std::nullopt, false,
         HttpErrorKind::ConnectionError},
        {"session failed", E::NetworkSessionFailedError, std::nullopt, false,
         HttpErrorKind::ConnectionError},
        {"TLS handshake", E::SslHandshakeFailedError, std::nullopt, false,
         HttpErrorKind::ConnectionError},
        {"closed before any reply", E::RemoteHostClosedError, std::nullopt, false,
         HttpErrorKind::ConnectionError},
        {"closed after the reply began", E::RemoteHostClosedError, 200, false,
         HttpErrorKind::Other},
        {"401", E::AuthenticationRequiredError, 401, false, HttpErrorKind::BadResponse},
        {"404", E::ContentNotFoundError, 404, false, HttpErrorKind::BadResponse},
        {"503", E::ServiceUnavailableError, 503, false, HttpErrorKind::BadResponse},
        {"304 without error", E::NoError, 304, false, HttpErrorKind::BadResponse},
        {"broken protocol", E::ProtocolFailure, std::nullopt, false, HttpErrorKind::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyHttpFailure(c.error, c.status, c.cancelledByCaller), c.kind);
    }
}

// The result is an optional around a JSON value, and the two kinds of nothing differ: an empty or
// blank body is a present null, while bytes that do not decode give no value at all.
TEST(HttpBodyDecoding, SuccessBodies)
{
    EXPECT_EQ(HttpBody::decodeJson(""), ordered_json());
    EXPECT_EQ(HttpBody::decodeJson(" \r\n"), ordered_json());
    EXPECT_EQ(HttpBody::decodeJson("[1,2]"), ordered_json::parse("[1,2]"));
    // Member order is kept.
    EXPECT_EQ(HttpBody::decodeJson(R"({"b":1,"a":2})")->dump(), R"({"b":1,"a":2})");
    EXPECT_FALSE(HttpBody::decodeJson("not json"));
    EXPECT_FALSE(HttpBody::decodeJson(R"({"a":)"));
    // A complete document followed by a second one is refused as a whole, not read up to the first
    // end.
    EXPECT_FALSE(HttpBody::decodeJson("{} {}"));
    // A quoted string holding the bytes FF FE, which can never occur in UTF-8.
    EXPECT_FALSE(HttpBody::decodeJson("\"\xff\xfe\""));
}

TEST(HttpBodyDecoding, ObjectsKeepOrderAndTheLastDuplicate)
{
    // Narrow and wide objects (the latter index their members) behave alike.
    for (int width : {3, 40}) {
        SCOPED_TRACE(width);
        QByteArray text = "{";
        // Keys are written in falling order so that sorting would show. Width 3 gives k3:0, k2:1,
        // k1:2.
        for (int i = 0; i < width; ++i)
            text += "\"k" + QByteArray::number(width - i) + "\":" + QByteArray::number(i) + ",";
        // Repeats k2. The later value wins but stays at the first position, so width 3 ends as k3,
        // k2 ("again"), k1, z. The k2 inside z belongs to another object and must not touch the
        // outer one.
        text += "\"k2\":\"again\",\"z\":{\"k2\":null}}";
        const auto mine = HttpBody::decodeJson(text);
        ASSERT_TRUE(mine);
        const auto library = ordered_json::parse(text.toStdString());
        EXPECT_EQ(mine->dump(), library.dump());
        EXPECT_EQ((*mine)["k2"], "again");
        EXPECT_EQ(mine->begin().key(), "k" + std::to_string(width));
    }
}

TEST(HttpBodyDecoding, NestingIsBounded)
{
    // The bound is inclusive: exactly `kMaxDepth` open arrays decode, one more does not.
    const int limit = HttpBody::kMaxDepth;
    const QByteArray ok = QByteArray(limit, '[') + QByteArray(limit, ']');
    EXPECT_TRUE(HttpBody::decodeJson(ok));
    const QByteArray deep = QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']');
    EXPECT_FALSE(HttpBody::decodeJson(deep));
    // Brackets inside strings do not count.
    const QByteArray inString = "\"" + QByteArray(100000, '[') + "\\\"\"";
    EXPECT_TRUE(HttpBody::decodeJson(inString));
    // A million levels (what a hostile reply could send) neither parses nor overflows the stack.
    const QByteArray hostile = QByteArray(1000000, '[');
    EXPECT_FALSE(HttpBody::decodeJson(hostile));
    // The error decoder falls back to plain text when the JSON decoder refuses, so the same input
    // comes back as a string.
    EXPECT_TRUE(HttpBody::decodeErrorBody(hostile).is_string());
}

TEST(HttpBodyDecoding, ErrorBodiesKeepTheirText)
{
    // Text that is not JSON is kept as a JSON string, whereas an empty body becomes null and not
    // an empty string.
    EXPECT_EQ(HttpBody::decodeErrorBody("Service Unavailable"),
              ordered_json("Service Unavailable"));
    EXPECT_EQ(HttpBody::decodeErrorBody(R"({"error":{}})"), ordered_json::parse(R"({"error":{}})"));
    EXPECT_TRUE(HttpBody::decodeErrorBody("").is_null());
    // Invalid UTF-8 in a text body still yields a value that can be written out.
    EXPECT_NO_THROW(HttpBody::decodeErrorBody("\xff\xfe oops").dump());
}

TEST(JsonTextForm, OneRuleForEveryScalar)
{
    // An absent `text` means the value has no text form, which holds for JSON null alone; an empty
    // string is present and empty. Numbers keep their kind: 2.0 stays "2.0", and
    // 18446744073709551615, the largest unsigned 64-bit value, would be lost in a signed integer
    // or a double.
    struct Case {
        const char *json;
        std::optional<QString> text;
    } cases[] = {
        {R"("abc")", QStringLiteral("abc")},
        {R"("")", QString()},
        {"42", QStringLiteral("42")},
        {"-7", QStringLiteral("-7")},
        {"18446744073709551615", QStringLiteral("18446744073709551615")},
        {"2.0", QStringLiteral("2.0")},
        {"12.5", QStringLiteral("12.5")},
        {"0.1", QStringLiteral("0.1")},
        {"1e100", QStringLiteral("1e+100")},
        {"true", QStringLiteral("true")},
        {"false", QStringLiteral("false")},
        {"null", std::nullopt},
        {R"({"b":1,"a":[true]})", QStringLiteral(R"({"b":1,"a":[true]})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const auto text = jsonTextForm(ordered_json::parse(c.json));
        // Presence is compared first, so a row where just one side has a text fails here, and the
        // dereference below runs when both do.
        EXPECT_EQ(text.has_value(), c.text.has_value());
        if (text && c.text) {
            EXPECT_EQ(*text, *c.text);
        }
    }
}
