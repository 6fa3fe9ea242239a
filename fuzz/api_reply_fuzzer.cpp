// Feeds arbitrary bytes through everything that reads a server reply: body decoding, the
// failure mapping to user text, the text form of values and the store entry reader.
#include "core/api/api_exception.h"
#include "core/api/http_body.h"
#include "core/api/http_error.h"
#include "core/api/store_scope.h"
#include "core/json/json_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void readStores(const nlohmann::ordered_json &value)
{
    const auto readOne = [](const nlohmann::ordered_json &entry) {
        try {
            const StoreScope scope = StoreScope::fromJson(entry);
            require(entry.is_object() && entry.at("code").is_string());
            (void)scope;
        } catch (const StoreScopeFormatError &) {
        }
    };
    if (value.is_array()) {
        for (const auto &entry : value)
            readOne(entry);
    } else {
        readOne(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first two bytes pick the status and the kind; the rest is the body.
    const int status = size > 0 ? 100 + data[0] * 2 : 500;
    const auto kind = static_cast<HttpErrorKind>(size > 1 ? data[1] % 5 : 2);
    const QByteArray body =
        size > 2 ? QByteArray(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2))
                 : QByteArray();

    // The client's own builder must agree with the library's parser on everything it accepts.
    const auto value = HttpBody::decodeJson(body);
    if (!body.trimmed().isEmpty()) {
        const auto library = nlohmann::ordered_json::parse(body.cbegin(), body.cend(), nullptr,
                                                           /*allow_exceptions=*/false);
        if (value)
            require(!library.is_discarded() && library == *value);
        if (library.is_discarded())
            require(!value);
    }
    if (value) {
        (void)jsonTextForm(*value);
        readStores(*value);
        if (value->is_object()) {
            for (const auto &[key, member] : value->items())
                (void)jsonTextForm(member);
        }
    }

    const HttpError error(kind, status, HttpBody::decodeErrorBody(body),
                          static_cast<QNetworkReply::NetworkError>(size > 1 ? data[1] : 0),
                          QString::fromUtf8(body.left(32)));
    require(error.what() != nullptr);
    const ApiException mapped = ApiException::fromHttpError(error);
    require(std::string(mapped.what()) == mapped.message().toStdString());
    if (error.body().is_string())
        require(mapped.code() == QLatin1String("NETWORK_ERROR"));
    (void)classifyHttpFailure(error.networkError(), status, size > 2 && data[2] & 1);
    return 0;
}
