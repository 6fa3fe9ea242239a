/*
 * Answers lookups about business templates by scanning one constant table that ties each enum
 * value to its code name, label and glyph. Lookups by value go through textOf(), while the list of
 * templates and the search by name walk the table directly.
 */
#include "features/pos/models/business_template.h"

namespace
{

struct TemplateText {
    BusinessTemplate value;
    const char *name;
    const char *label;
    char16_t icon;
};

// shopping_bag, restaurant, local_pharmacy, storefront, face_retouching_natural, build.
constexpr TemplateText kTemplates[] = {
    {BusinessTemplate::retail, "retail", "Retail POS", 0xf1cc},
    {BusinessTemplate::restaurant, "restaurant", "Restaurant / Cafe", 0xe56c},
    {BusinessTemplate::pharmacy, "pharmacy", "Pharmacy", 0xe550},
    {BusinessTemplate::wholesale, "wholesale", "Wholesale", 0xea12},
    {BusinessTemplate::beautySalon, "beautySalon", "Beauty Salon", 0xef4e},
    {BusinessTemplate::serviceCenter, "serviceCenter", "Service Center", 0xe869},
};

// A value without a row gets the first row, retail, so the returned reference is valid for any
// input.
const TemplateText &textOf(BusinessTemplate value)
{
    for (const TemplateText &t : kTemplates) {
        if (t.value == value)
            return t;
    }
    return kTemplates[0];
}

} // namespace

QList<BusinessTemplate> allBusinessTemplates()
{
    QList<BusinessTemplate> all;
    // The result follows the table's order, so the rows must stay in the enum's declaration order.
    for (const TemplateText &t : kTemplates)
        all.append(t.value);
    return all;
}

QString enumName(BusinessTemplate value)
{
    return QString::fromLatin1(textOf(value).name);
}

std::optional<BusinessTemplate> businessTemplateFromName(const QString &name)
{
    for (const TemplateText &t : kTemplates) {
        // The match is exact and case-sensitive: "beautySalon" is found, "BeautySalon" gives none.
        if (name == QLatin1String(t.name))
            return t.value;
    }
    return std::nullopt;
}

QString businessTemplateLabel(BusinessTemplate value)
{
    return QString::fromLatin1(textOf(value).label);
}

QString businessTemplateIcon(BusinessTemplate value)
{
    return QString(QChar(textOf(value).icon));
}
