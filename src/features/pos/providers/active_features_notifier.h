#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/business_template.h"
#include "features/pos/models/feature_set.h"

#include <QStringList>
#include <QVariantList>

// The features switched on (activeFeaturesProvider): a template's defaults, then the operator's
// toggles. Nothing is kept across restarts; every start has the retail defaults.
class ActiveFeaturesNotifier : public StateNotifier<FeatureSet>
{
    Q_OBJECT
    // Names of the flags that are on, in the order they were switched on.
    Q_PROPERTY(QStringList enabled READ enabledNames NOTIFY stateChanged)
    // Every flag in declaration order: {name, title, description, enabled}.
    Q_PROPERTY(QVariantList features READ features NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    bool isOn(FeatureFlag flag) const { return state().contains(flag); }

    // The flags become the template's defaults; earlier toggles are dropped.
    void loadTemplate(BusinessTemplate businessTemplate);
    // Switches one flag on or off.
    void toggleFeature(FeatureFlag flag, bool enabled);

    // For QML, by flag name; unknown names are ignored (and are never on).
    Q_INVOKABLE bool has(const QString &flagName) const;
    Q_INVOKABLE void toggle(const QString &flagName, bool enabled);

    QStringList enabledNames() const;
    QVariantList features() const;

protected:
    void build() override;
};
