#pragma once

#include <QList>
#include <QString>
#include <optional>

// The kind of business the register is set up for; each switches on its own default features.
enum class BusinessTemplate { retail, restaurant, pharmacy, wholesale, beautySalon, serviceCenter };

// Every template, in declaration order (the settings screen's chips).
QList<BusinessTemplate> allBusinessTemplates();

// The name in code: "retail", "beautySalon", ...
[[nodiscard]] QString enumName(BusinessTemplate value);
[[nodiscard]] std::optional<BusinessTemplate> businessTemplateFromName(const QString &name);

// The settings screen's label: "Retail POS", "Restaurant / Cafe", ...
QString businessTemplateLabel(BusinessTemplate value);
// The template's glyph in the Material Icons font (shopping bag, restaurant, ...).
QString businessTemplateIcon(BusinessTemplate value);
