/*
 * Reads the analytics summary from JSON and derives from it what the dashboard draws. fromJson()
 * checks the kind of each member, and the analyticsrules functions then compute texts, pie
 * geometry and bar heights without keeping state. bars() and the axis labels both rest on
 * valueAxis(), so they share one scale.
 */
#include "features/settings/analytics/analytics_summary.h"

#include "core/format/money_text.h"
#include "core/json/json_read_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using Json = nlohmann::ordered_json;

namespace
{

const QString kAnalyticsWhat = QStringLiteral("Invalid analytics summary: ");

// A number member; absent or null gives `fallback`, any other kind fails.
double number(const Json &object, const char *key, double fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_number())
        throw JsonReadError(kAnalyticsWhat + QString::fromUtf8(key) +
                            QStringLiteral(" is not a number"));
    return it->get<double>();
}

// Lists an object's number members in the order of the document, which ordered_json preserves.
// Absent or null gives an empty list, and one value of another kind, null included, fails the
// whole read.
QList<std::pair<QString, double>> entries(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_object())
        throw JsonReadError(kAnalyticsWhat + QString::fromUtf8(key) +
                            QStringLiteral(" is not an object"));
    QList<std::pair<QString, double>> list;
    for (const auto &[name, value] : it->items()) {
        if (!value.is_number())
            throw JsonReadError(kAnalyticsWhat + QString::fromUtf8(key) +
                                QStringLiteral(" holds ") + QString::fromStdString(name) +
                                QStringLiteral(" that is not a number"));
        list.append({QString::fromStdString(name), value.get<double>()});
    }
    return list;
}

// Drops the fraction towards zero (12.9 gives 12, -3.7 gives -3) and clamps to the ends of qint64,
// because casting a double outside that range is undefined.
qint64 wholePart(double value)
{
    const double cut = std::trunc(value);
    // As a double, max() rounds up to 2^63, which is already one too many for qint64; hence >= and
    // not >.
    if (cut >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (cut <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(cut);
}

} // namespace

AnalyticsSummary AnalyticsSummary::fromJson(const Json &body)
{
    // A null body is no error and gives the default summary with zero figures.
    if (body.is_null())
        return {};
    if (!body.is_object())
        throw JsonReadError(QStringLiteral("The analytics summary is not an object"));
    AnalyticsSummary s;
    s.totalRevenue = number(body, "total_revenue", 0);
    s.totalOrders = wholePart(number(body, "total_orders", 0));
    s.avgOrderValue = number(body, "avg_order_value", 0);
    s.paymentMethods = entries(body, "payment_methods");
    s.topProducts = entries(body, "top_products");
    return s;
}

namespace analyticsrules
{

QString revenueText(const AnalyticsSummary &summary)
{
    return QStringLiteral("$") + fixedDecimalText(summary.totalRevenue, 2);
}

QString ordersText(const AnalyticsSummary &summary)
{
    return QString::number(summary.totalOrders);
}

QString averageText(const AnalyticsSummary &summary)
{
    return QStringLiteral("$") + fixedDecimalText(summary.avgOrderValue, 2);
}

QColor methodColor(const QString &key)
{
    // The comparison is case-sensitive, so "Cash" would get the grey at the end.
    if (key == QLatin1String("cash"))
        return QColor(0x4C, 0xAF, 0x50);
    if (key == QLatin1String("card"))
        return QColor(0x21, 0x96, 0xF3);
    if (key == QLatin1String("qr"))
        return QColor(0x9C, 0x27, 0xB0);
    return QColor(0x9E, 0x9E, 0x9E);
}

QString sliceLabel(const QString &key, double amount)
{
    return key.toUpper() + QStringLiteral("\n$") + fixedDecimalText(amount, 0);
}

QList<PieSlice> pieSlices(const AnalyticsSummary &summary)
{
    // Parts of the largest amount: their sum stays finite where the amounts' own sum would
    // overflow to infinity (and every angle become NaN).
    double largest = 0;
    for (const auto &[key, amount] : summary.paymentMethods)
        largest = std::max(largest, amount);
    // Scales an amount to 0..1. With cash 30 and card 90 the parts are 1/3 and 1, their total is
    // 4/3, and the sweeps come to 90 and 270 degrees. If no amount is positive, every part is 0,
    // which also avoids dividing by zero.
    const auto part = [largest](double amount) {
        return largest > 0 ? std::max(0.0, amount) / largest : 0.0;
    };
    double total = 0;
    for (const auto &[key, amount] : summary.paymentMethods)
        total += part(amount);
    QList<PieSlice> slices;
    // The first section starts at 12 o'clock and the sections follow clockwise.
    double start = -90;
    for (const auto &[key, amount] : summary.paymentMethods) {
        PieSlice slice;
        slice.key = key;
        slice.label = sliceLabel(key, amount);
        slice.color = methodColor(key);
        slice.startAngle = start;
        slice.sweepAngle = total > 0 ? 360.0 * part(amount) / total : 0;
        // The trigonometric functions need radians. For a first slice of 90 degrees the middle is
        // -45, which puts the label at about (0.68, 0.32): right of the centre and above it, as y
        // grows downwards.
        const double middle = (start + slice.sweepAngle / 2) * std::numbers::pi / 180;
        // Labels sit halfway out along the middle of their section.
        slice.labelX = 0.5 + 0.25 * std::cos(middle);
        slice.labelY = 0.5 + 0.25 * std::sin(middle);
        start += slice.sweepAngle;
        slices.append(slice);
    }
    return slices;
}

QString barLabel(const QString &name)
{
    // "Espresso" has exactly 8 characters and stays whole, while "Cappuccino" becomes
    // "Cappucci..".
    if (name.size() <= 8)
        return name;
    return name.left(8) + QStringLiteral("..");
}

ValueAxis valueAxis(const AnalyticsSummary &summary)
{
    double largest = 0;
    for (const auto &[name, value] : summary.topProducts)
        largest = std::max(largest, value);
    // Stays 1 when there is no positive finite value, giving a top of 4, so bars() never divides
    // by zero.
    double step = 1;
    if (largest > 0 && std::isfinite(largest)) {
        // A quarter of the largest value is the least step that suffices. For 7 it is 1.75 with
        // magnitude 1, so factor 2 fits and the top is 8.
        const double raw = largest / 4;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        // Holds when even factor 5 is too small: for 37 the quarter is 9.25, so the step is 10 and
        // the top 40.
        step = magnitude * 10;
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (magnitude * factor >= raw) {
                step = magnitude * factor;
                break;
            }
        }
    }
    ValueAxis axis;
    axis.top = step * 4;
    // Six significant digits hide rounding noise: three steps of 0.2 read "0.6".
    for (int i = 4; i >= 0; --i)
        axis.labels.append(QString::number(step * i, 'g', 6));
    return axis;
}

QList<ChartBar> bars(const AnalyticsSummary &summary)
{
    const double top = valueAxis(summary).top;
    QList<ChartBar> list;
    for (const auto &[name, value] : summary.topProducts) {
        ChartBar bar;
        bar.name = name;
        bar.label = barLabel(name);
        bar.value = value;
        // A value of 30 under a top of 40 gives 0.75. A negative value gives a bar of no height,
        // though bar.value keeps the real number.
        bar.fraction = std::clamp(value / top, 0.0, 1.0);
        list.append(bar);
    }
    return list;
}

} // namespace analyticsrules
