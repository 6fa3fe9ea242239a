/*
 * Loads shift reports over HTTP and caches them by shift id in a Family, whose entry changes are
 * passed on as this notifier's own signal. Whatever goes wrong in a load is logged and becomes an
 * empty result.
 */
#include "features/reports/providers/shift_report_notifier.h"

#include "core/api/http_client.h"
#include "core/api/path_segment.h"
#include "core/json/json_read_error.h"
#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "features/pos/models/shift.h"

#include <QDebug>

ShiftReportNotifier::ShiftReportNotifier(AppScope &scope)
    : Notifier(scope), m_family([this](QString shiftId) { return load(std::move(shiftId)); }, this)
{
    connect(&m_family, &FamilyBase::entryChanged, this,
            [this](const QVariant &key) { Q_EMIT entryChanged(key.toString()); });
}

// The id is taken by value so that the coroutine keeps its own copy while it is suspended.
QCoro::Task<std::optional<ShiftReport>> ShiftReportNotifier::load(QString shiftId)
{
    AppScope &scope = this->scope();
    try {
        // The id becomes part of the URL path, so it is checked before any request is made. A
        // refused id throws into the catch below.
        if (!api::isPathSegment(shiftId))
            throw JsonReadError(QStringLiteral("The shift id is not usable"));
        auto request = scope.get<HttpClient>().sendForReply(
            "GET", QStringLiteral("/api/v1/pos/shifts/") + shiftId + QStringLiteral("/report"), {},
            nullptr, {});
        const HttpReply reply = co_await std::move(request);
        if (reply.bodyNotJson)
            throw JsonReadError(QStringLiteral("The shift report is not JSON"));
        if (reply.body.is_null())
            co_return std::nullopt;
        co_return shiftReportFromJson(reply.body, scope.get<Clock>().now());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Failed to load shift report: ") +
                                    errorText(std::current_exception());
    }
    co_return std::nullopt;
}
