#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

// One store the operator may work in, as the server lists it.
class StoreScope
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString companyId MEMBER companyId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
public:
    QString id;
    QString companyId;
    QString name;

    // Reads {id, company_id, name, code} (all strings; code is checked, not kept).
    // Throws StoreScopeFormatError when a member is missing or not a string.
    [[nodiscard]] static StoreScope fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const StoreScope &, const StoreScope &) = default;
};

// A store entry from the server that does not have the expected shape.
class StoreScopeFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
