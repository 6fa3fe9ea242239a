// The analytics summary reply and the dashboard's figures, pie and bars drawn from it.
#include "core/json/json_read_error.h"
#include "features/settings/analytics/analytics_summary.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    AnalyticsSummary summary;
    try {
        summary = AnalyticsSummary::fromJson(*value);
    } catch (const JsonReadError &) {
        return 0;
    }
    (void)analyticsrules::revenueText(summary);
    (void)analyticsrules::ordersText(summary);
    (void)analyticsrules::averageText(summary);

    // The sections of the pie are angles within one turn that follow each other.
    const QList<PieSlice> slices = analyticsrules::pieSlices(summary);
    require(slices.size() == summary.paymentMethods.size());
    double turned = 0;
    for (const PieSlice &slice : slices) {
        require(slice.sweepAngle >= 0 && slice.sweepAngle <= 360.000001);
        require(slice.labelX >= 0 && slice.labelX <= 1 && slice.labelY >= 0 && slice.labelY <= 1);
        turned += slice.sweepAngle;
    }
    require(turned <= 360.000001);

    const ValueAxis axis = analyticsrules::valueAxis(summary);
    require(axis.labels.size() == 5 && axis.top > 0);
    for (const ChartBar &bar : analyticsrules::bars(summary)) {
        require(bar.fraction >= 0 && bar.fraction <= 1);
        require(bar.label.size() <= 10);
    }
    return 0;
}
