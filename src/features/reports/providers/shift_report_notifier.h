#pragma once

#include "core/state/family.h"
#include "core/state/notifier.h"
#include "features/reports/models/shift_report.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// shiftReportProvider: the end-of-shift report of a shift, one cached entry per shift id for the
// rest of the run. An entry is loading or holds a report or none: an empty reply and every
// failure (request or reading) are none, never an error. refresh() drops an entry so that the
// next get() asks again.
class ShiftReportNotifier : public Notifier
{
    Q_OBJECT
public:
    using Entry = AsyncValue<std::optional<ShiftReport>>;

    explicit ShiftReportNotifier(AppScope &scope);

    // The entry for `shiftId`, starting its load when it is not cached.
    const Entry &get(const QString &shiftId) { return m_family.get(shiftId); }
    const Entry *peek(const QString &shiftId) const { return m_family.peek(shiftId); }
    void refresh(const QString &shiftId) { m_family.invalidate(shiftId); }

Q_SIGNALS:
    // The entry of `shiftId` changed (loaded or dropped).
    void entryChanged(const QString &shiftId);

protected:
    void build() override {}

private:
    QCoro::Task<std::optional<ShiftReport>> load(QString shiftId);

    Family<QString, std::optional<ShiftReport>> m_family;
};
