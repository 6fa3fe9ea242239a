/*
 * Switches the register to another kind of business and puts the notifiers that depend on it back
 * to a starting point. A switch is a chain of separate changes: the template itself, the category,
 * the search text, the selected tab id, the tabs and finally the features. A listener woken by an
 * early step can therefore still find the old tabs or features.
 */
#include "features/pos/providers/business_template_notifier.h"

#include "core/state/app_scope.h"
#include "features/pos/models/catalog_filter.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/search_query_notifier.h"
#include "features/pos/providers/selected_category_notifier.h"
#include "features/pos/providers/selected_tab_id_notifier.h"

#include <QVariantMap>

BusinessTemplateNotifier::BusinessTemplateNotifier(AppScope &scope)
    : StateNotifier(scope), m_category(scope.get<SelectedCategoryNotifier>()),
      m_search(scope.get<SearchQueryNotifier>()), m_selectedTab(scope.get<SelectedTabIdNotifier>()),
      m_tabs(scope.get<OrderTabsNotifier>()), m_features(scope.get<ActiveFeaturesNotifier>())
{
}

void BusinessTemplateNotifier::build()
{
    // Sets only this notifier's own value; the other notifiers are reset by setBusinessTemplate()
    // alone.
    setState(BusinessTemplate::retail);
}

void BusinessTemplateNotifier::setBusinessTemplate(BusinessTemplate businessTemplate)
{
    // Listeners see the steps in this order.
    setState(businessTemplate);
    m_category.set(allItemsCategory());
    m_search.set(QString());
    // resetTabs() leaves the selection as it is, so the id of the single tab it creates is
    // selected separately; otherwise the selection could still name a discarded tab.
    m_selectedTab.set(QStringLiteral("tab-1"));
    m_tabs.resetTabs();
    m_features.loadTemplate(businessTemplate);
}

void BusinessTemplateNotifier::setBusinessTemplateByName(const QString &name)
{
    if (const auto businessTemplate = businessTemplateFromName(name))
        setBusinessTemplate(*businessTemplate);
}

// Depends on no state, which is why it can be static and its property CONSTANT.
QVariantList BusinessTemplateNotifier::templates()
{
    QVariantList all;
    for (BusinessTemplate t : allBusinessTemplates()) {
        all.append(QVariantMap{{QStringLiteral("name"), enumName(t)},
                               {QStringLiteral("label"), businessTemplateLabel(t)},
                               {QStringLiteral("icon"), businessTemplateIcon(t)}});
    }
    return all;
}
