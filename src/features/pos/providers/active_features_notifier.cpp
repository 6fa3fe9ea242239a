/*
 * Holds the set of enabled feature flags and translates between flags and the names QML uses. A
 * template replaces the whole set, while a toggle derives a new set from the current one. The
 * calls by name resolve the name first and then use the calls by flag, and the lists for QML are
 * computed from the state at each read.
 */
#include "features/pos/providers/active_features_notifier.h"

#include "features/pos/models/business_template_config.h"

#include <QVariantMap>

void ActiveFeaturesNotifier::build()
{
    setState(BusinessTemplateConfig::defaultFeatures(BusinessTemplate::retail));
}

void ActiveFeaturesNotifier::loadTemplate(BusinessTemplate businessTemplate)
{
    setState(BusinessTemplateConfig::defaultFeatures(businessTemplate));
}

void ActiveFeaturesNotifier::toggleFeature(FeatureFlag flag, bool enabled)
{
    setState(enabled ? state().with(flag) : state().without(flag));
}

bool ActiveFeaturesNotifier::has(const QString &flagName) const
{
    const auto flag = featureFlagFromName(flagName);
    // The empty optional of an unknown name stops the check before it is dereferenced.
    return flag && isOn(*flag);
}

void ActiveFeaturesNotifier::toggle(const QString &flagName, bool enabled)
{
    if (const auto flag = featureFlagFromName(flagName))
        toggleFeature(*flag, enabled);
}

QStringList ActiveFeaturesNotifier::enabledNames() const
{
    QStringList names;
    for (FeatureFlag flag : state().flags())
        names.append(enumName(flag));
    return names;
}

QVariantList ActiveFeaturesNotifier::features() const
{
    QVariantList all;
    // Goes through all flags, not just the enabled ones, so a disabled flag is still listed, with
    // "enabled" false.
    for (FeatureFlag flag : allFeatureFlags()) {
        all.append(QVariantMap{{QStringLiteral("name"), enumName(flag)},
                               {QStringLiteral("title"), featureFlagTitle(flag)},
                               {QStringLiteral("description"), featureFlagDescription(flag)},
                               {QStringLiteral("enabled"), isOn(flag)}});
    }
    return all;
}
