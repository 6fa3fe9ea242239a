#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/business_template.h"

#include <QString>
#include <QVariantList>

class ActiveFeaturesNotifier;
class OrderTabsNotifier;
class SearchQueryNotifier;
class SelectedCategoryNotifier;
class SelectedTabIdNotifier;

// The kind of business the register runs as (businessTemplateProvider); retail at every start.
class BusinessTemplateNotifier : public StateNotifier<BusinessTemplate>
{
    Q_OBJECT
    Q_PROPERTY(QString templateName READ templateName NOTIFY stateChanged)
    // Every template in declaration order: {name, label, icon}.
    Q_PROPERTY(QVariantList templates READ templates CONSTANT)
public:
    explicit BusinessTemplateNotifier(AppScope &scope);

    // Switches the business kind: clears the catalogue filter, discards every open tab and
    // loads the template's default features (also when it is already the active one).
    void setBusinessTemplate(BusinessTemplate businessTemplate);
    // For QML, by template name; unknown names are ignored.
    Q_INVOKABLE void setBusinessTemplateByName(const QString &name);

    QString templateName() const { return enumName(state()); }
    static QVariantList templates();

protected:
    void build() override;

private:
    SelectedCategoryNotifier &m_category;
    SearchQueryNotifier &m_search;
    SelectedTabIdNotifier &m_selectedTab;
    OrderTabsNotifier &m_tabs;
    ActiveFeaturesNotifier &m_features;
};
