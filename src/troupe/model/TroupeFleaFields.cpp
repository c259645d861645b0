#include "TroupeFleaFields.h"

#include <type_traits>

#include "troupe/model/TroupeFlea.h"
#include "troupe/model/TroupeFleaPayloads.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent::troupefleafields {

using hashing::IsOptional;

template <class Record>
void read(const JsonObjectReader& r, Record& record, TroupeDateForm form) {
    forEach(record, [&](const char* key, auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, Date>) {
            field = requiredTroupeDate(r, key, form);
        } else if constexpr (IsOptional<Field>::value) {
            field = r.optional<typename Field::value_type>(key);
        } else {
            field = r.required<Field>(key);
        }
    });
}

template <class Record>
void write(nlohmann::json& j, const Record& record, TroupeDateForm form) {
    forEach(record, [&](const char* key, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, Date>) {
            j[key] = troupeDateJson(field, form);
        } else if constexpr (IsOptional<Field>::value) {
            troupejson::putOptional(j, key, field);
        } else {
            j[key] = field;
        }
    });
}

template void read(const JsonObjectReader&, TroupeFlea&, TroupeDateForm);
template void read(const JsonObjectReader&, TroupeFleaCreated&, TroupeDateForm);
template void write(nlohmann::json&, const TroupeFlea&, TroupeDateForm);
template void write(nlohmann::json&, const TroupeFleaCreated&, TroupeDateForm);

}  // namespace tinkertent::troupefleafields
