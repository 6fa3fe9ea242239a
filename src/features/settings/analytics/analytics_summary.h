#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <utility>

// The store's 30-day performance summary, as the server computes it.
struct AnalyticsSummary {
    double totalRevenue = 0;
    qint64 totalOrders = 0;
    double avgOrderValue = 0;
    // Method key → amount, and item name → quantity, both in the server's order.
    QList<std::pair<QString, double>> paymentMethods;
    QList<std::pair<QString, double>> topProducts;

    // Reads the summary object; every member is optional and null counts as absent. Throws
    // JsonReadError when the body is not an object, when a figure or an entry's value is present
    // but not a number, or when payment_methods or top_products is not an object.
    [[nodiscard]] static AnalyticsSummary fromJson(const nlohmann::ordered_json &body);

    friend bool operator==(const AnalyticsSummary &, const AnalyticsSummary &) = default;
};

// One section of the payment pie, ready to draw: angles in degrees clockwise from 3 o'clock,
// the label's centre as fractions of the chart's box.
struct PieSlice {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double startAngle MEMBER startAngle)
    Q_PROPERTY(double sweepAngle MEMBER sweepAngle)
    Q_PROPERTY(double labelX MEMBER labelX)
    Q_PROPERTY(double labelY MEMBER labelY)
public:
    QString key;
    QString label; // "CASH\n$120"
    QColor color;
    double startAngle = 0;
    double sweepAngle = 0;
    double labelX = 0.5;
    double labelY = 0.5;
    friend bool operator==(const PieSlice &, const PieSlice &) = default;
};

// One bar of the top-items chart: its height as a fraction of the value axis.
struct ChartBar {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(double fraction MEMBER fraction)
public:
    QString name;
    QString label; // the name, cut to 8 characters + ".."
    double value = 0;
    double fraction = 0;
    friend bool operator==(const ChartBar &, const ChartBar &) = default;
};

// The value axis of the bar chart: a round top value and its labels from the top down.
struct ValueAxis {
    double top = 1;
    QStringList labels;
    friend bool operator==(const ValueAxis &, const ValueAxis &) = default;
};

namespace analyticsrules
{

[[nodiscard]] QString revenueText(const AnalyticsSummary &summary);
[[nodiscard]] QString ordersText(const AnalyticsSummary &summary);
[[nodiscard]] QString averageText(const AnalyticsSummary &summary);

// "cash" green, "card" blue, "qr" purple, anything else grey.
[[nodiscard]] QColor methodColor(const QString &key);
// The key in upper case, a line break, "$" and the amount without decimals.
[[nodiscard]] QString sliceLabel(const QString &key, double amount);
// One slice per entry, sized by its amount (a negative amount counts as none).
[[nodiscard]] QList<PieSlice> pieSlices(const AnalyticsSummary &summary);

// The first 8 characters followed by ".." when the name is longer.
[[nodiscard]] QString barLabel(const QString &name);
// Four equal steps of 1, 2 or 5 times a power of ten that reach the largest value.
[[nodiscard]] ValueAxis valueAxis(const AnalyticsSummary &summary);
[[nodiscard]] QList<ChartBar> bars(const AnalyticsSummary &summary);

} // namespace analyticsrules

Q_DECLARE_METATYPE(PieSlice)
Q_DECLARE_METATYPE(ChartBar)
