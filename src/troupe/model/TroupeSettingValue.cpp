#include "TroupeSettingValue.h"

#include <nlohmann/json.hpp>

#include <type_traits>

#include "platform/foundation/Hashing.h"

namespace tinkertent {

std::size_t TroupeSettingValue::hash() const {
    std::size_t seed = value_.index();
    std::visit(
        [&seed](const auto& x) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) {
                hashing::mix(seed, hashing::value(x));
            }
        },
        value_);
    return seed;
}

TroupeSettingValue TroupeSettingValue::fromJson(JsonValue v) {
    switch (v.kind()) {
        case JsonValue::Kind::null: return null();
        case JsonValue::Kind::boolean: return bool_(*v.getBool());
        case JsonValue::Kind::integer:
        case JsonValue::Kind::number:
            if (auto i = v.getInt64()) return int_(*i);
            return double_(*v.getDouble());
        case JsonValue::Kind::string: return string(std::string(*v.getString()));
        case JsonValue::Kind::array: {
            std::vector<std::string> items;
            items.reserve(v.size());
            bool allText = true;
            v.forEachElement([&](JsonValue e) {
                if (!allText) return;
                if (auto s = e.getString()) {
                    items.emplace_back(*s);
                } else {
                    allText = false;
                }
            });
            if (allText) return stringArray(std::move(items));
            break;
        }
        case JsonValue::Kind::object: break;
    }
    throw JsonDecodeError("Unsupported setting value type");
}

nlohmann::json TroupeSettingValue::toJson() const {
    switch (kind()) {
        case Case::string: return *asString();
        case Case::bool_: return *asBool();
        case Case::int_: return *asInt();
        case Case::double_: return *asDouble();
        case Case::stringArray: return *asStringArray();
        case Case::null: break;
    }
    return nullptr;
}

}  // namespace tinkertent
