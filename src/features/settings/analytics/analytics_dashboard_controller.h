/*
 * Gives QML the analytics figures, the load phase and the two chart models. Figure texts are
 * composed from the stored summary at each read, while the axis, slices and bars are kept as
 * update() last derived them.
 */
#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/settings/analytics/analytics_summary.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

class AnalyticsSummaryNotifier;

// The analytics dashboard's view of analyticsSummaryProvider: the figure texts, the chart
// sections and bars, and the failure text.
class AnalyticsDashboardController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    // "Failed to load analytics: <error>", or empty.
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString revenueText READ revenueText NOTIFY changed)
    Q_PROPERTY(QString ordersText READ ordersText NOTIFY changed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY changed)
    // PieSlice rows and ChartBar rows.
    Q_PROPERTY(QAbstractItemModel *slices READ slices CONSTANT)
    Q_PROPERTY(QAbstractItemModel *bars READ bars CONSTANT)
    Q_PROPERTY(bool hasPayments READ hasPayments NOTIFY changed)
    Q_PROPERTY(bool hasProducts READ hasProducts NOTIFY changed)
    // The value axis' labels from the top down.
    Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY changed)
public:
    // Ready also covers a reload that still has the earlier figures, so Loading means that there
    // is nothing to show yet.
    enum class Phase { Loading, Failed, Ready };
    Q_ENUM(Phase)

    explicit AnalyticsDashboardController(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    const QString &failureText() const { return m_failureText; }
    QString revenueText() const { return analyticsrules::revenueText(m_summary); }
    QString ordersText() const { return analyticsrules::ordersText(m_summary); }
    QString averageText() const { return analyticsrules::averageText(m_summary); }
    QAbstractItemModel *slices() { return m_slices; }
    QAbstractItemModel *bars() { return m_bars; }
    const QList<PieSlice> &sliceRows() const { return m_slices->records(); }
    const QList<ChartBar> &barRows() const { return m_bars->records(); }
    // Counts entries, not amounts: a single method with amount 0 still gives true, although its
    // slice has no sweep.
    bool hasPayments() const { return !m_summary.paymentMethods.isEmpty(); }
    bool hasProducts() const { return !m_summary.topProducts.isEmpty(); }
    const QStringList &axisLabels() const { return m_axis.labels; }

    // The refresh button: loads the summary again.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    // Notifies for every property that is not CONSTANT, so it must be emitted after all of them
    // are up to date.
    void changed();

private:
    void onAttached(AppScope &scope) override;
    void update();

    // Null until onAttached() sets it. update() uses it unchecked and so must not run earlier,
    // whereas refresh() tests it.
    AnalyticsSummaryNotifier *m_notifier = nullptr;
    Phase m_phase = Phase::Loading;
    QString m_failureText;
    AnalyticsSummary m_summary;
    // Stored because axisLabels() returns a reference into it. Its labels are empty until the
    // first update().
    ValueAxis m_axis;
    // Both models are made in the constructor and update() just replaces their records, which
    // keeps the pointers handed to QML unchanged.
    RecordListModel<PieSlice> *m_slices;
    RecordListModel<ChartBar> *m_bars;
};
