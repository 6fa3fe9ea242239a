/*
 * Turns a failed HTTP call into a code and a text for the operator. Each is taken from the reply's
 * "error" object when present there and otherwise gets its own fallback, so a code can arrive with
 * the generic text.
 */
#include "core/api/api_exception.h"

#include "core/api/http_error.h"
#include "core/json/json_text.h"

// m_what copies m_message, not the parameter, which has been moved from by then; m_message must
// stay declared before it.
ApiException::ApiException(QString code, QString message)
    : m_code(std::move(code)), m_message(std::move(message)), m_what(m_message.toStdString())
{
}

ApiException ApiException::fromHttpError(const HttpError &error)
{
    std::optional<QString> code;
    std::optional<QString> message;
    const auto &body = error.body();
    if (body.is_object()) {
        const auto member = body.find("error");
        if (member != body.end() && member->is_object()) {
            if (const auto c = member->find("code"); c != member->end())
                code = jsonTextForm(*c);
            if (const auto m = member->find("message"); m != member->end())
                message = jsonTextForm(*m);
        }
    }
    if (!message) {
        message = error.kind() == HttpErrorKind::ConnectionError
                      ? QStringLiteral("Cannot connect to Vuveror.")
                      : QStringLiteral("The server request failed.");
    }
    return ApiException(code.value_or(QStringLiteral("NETWORK_ERROR")), *message);
}
