// Customers and customer groups as the back office lists them; both are written back to it, so
// every record read must survive its own writer unchanged.
#include "core/json/json_read_error.h"
#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"
#include "fuzz_support.h"

namespace
{

template <typename Record> void readOne(const nlohmann::ordered_json &entry)
{
    try {
        const Record record = Record::fromJson(entry);
        // As sent over the wire: written as text and parsed again.
        const auto sent = nlohmann::ordered_json::parse(record.toJson().dump());
        require(Record::fromJson(sent) == record);
    } catch (const JsonReadError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    const auto both = [](const nlohmann::ordered_json &entry) {
        readOne<Customer>(entry);
        readOne<CustomerGroup>(entry);
    };
    if (value->is_array()) {
        for (const auto &entry : *value)
            both(entry);
    } else {
        both(*value);
    }
    return 0;
}
