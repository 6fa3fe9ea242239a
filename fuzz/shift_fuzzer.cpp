// The shift object (open/current shift replies) and the end-of-shift report.
#include "core/json/json_read_error.h"
#include "features/pos/models/shift.h"
#include "features/reports/models/shift_report.h"
#include "fuzz_support.h"

// Tries one parsed JSON value as a shift and then as a report. Input that yields no value returns
// early, and a JsonReadError is an accepted outcome for either.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    try {
        const Shift shift = shiftFromJson(*value);
        require(shift.openedAt().isValid());
        require(std::isfinite(shift.openingBalance()));
    } catch (const JsonReadError &) {
    }
    // A separate try block, so a value rejected as a shift is still tried as a report.
    try {
        const ShiftReport report = shiftReportFromJson(*value, fuzz::now());
        require(report.generatedAt.isValid());
        for (const double amount :
             {report.totalRevenue, report.totalRefundAmount, report.cashTotal, report.cardTotal,
              report.qrTotal, report.otherTotal, report.openingBalance}) {
            require(std::isfinite(amount));
            const double share = report.shareOf(amount);
            // A NaN share fails here too, because every comparison with NaN is false.
            require(share >= 0 && share <= 1);
        }
        // These three are optional: an absent one passes, a present one must be finite.
        for (const auto &amount : {report.closingBalance, report.actualBalance, report.discrepancy})
            require(!amount || std::isfinite(*amount));
        (void)report.hasDiscrepancy();
    } catch (const JsonReadError &) {
    }
    return 0;
}
