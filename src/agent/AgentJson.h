#pragma once
// Small helpers the agent records share to write their JSON: keys in declaration order
// (`nlohmann::ordered_json`), enumerations as their raw texts, optional keys left out when empty.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/EnumNames.h"

namespace tinkertent::agentjson {

template <class E>
std::string raw(E value) {
    return std::string(enumName(value));
}

template <class T>
nlohmann::ordered_json value(const T& v) {
    if constexpr (std::is_enum_v<T>) {
        return raw(v);
    } else if constexpr (requires { v.toJson(); }) {
        return v.toJson();
    } else {
        return v;
    }
}

template <class T>
nlohmann::ordered_json array(const std::vector<T>& items) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& item : items) out.push_back(value(item));
    return out;
}

template <class T>
void putOptional(nlohmann::ordered_json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = value(*v);
}

}  // namespace tinkertent::agentjson
