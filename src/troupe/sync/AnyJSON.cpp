#include "AnyJSON.h"

#include <nlohmann/json.hpp>

namespace tinkertent {

AnyJSON AnyJSON::fromJson(JsonValue v) {
    if (v.isNull()) return AnyJSON(nullptr);
    if (auto b = v.getBool()) return AnyJSON(*b);
    if (auto d = v.getDouble()) return AnyJSON(*d);
    if (auto s = v.getString()) return AnyJSON(std::string(*s));
    if (v.isArray()) {
        Array items;
        items.reserve(v.size());
        v.forEachElement([&](JsonValue e) { items.push_back(fromJson(e)); });
        return AnyJSON(std::move(items));
    }
    if (v.isObject()) {
        Object members;
        v.forEachMember([&](std::string_view key, JsonValue e) { members.emplace(std::string(key), fromJson(e)); });
        return AnyJSON(std::move(members));
    }
    throw JsonDecodeError("unsupported");
}

nlohmann::json AnyJSON::toJson() const {
    struct Writer {
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(double d) const { return d; }
        nlohmann::json operator()(const std::string& s) const { return s; }
        nlohmann::json operator()(const Array& a) const {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& e : a) out.push_back(e.toJson());
            return out;
        }
        nlohmann::json operator()(const Object& o) const {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [k, e] : o) out[k] = e.toJson();
            return out;
        }
        nlohmann::json operator()(std::nullptr_t) const { return nullptr; }
    };
    return std::visit(Writer{}, value);
}

}  // namespace tinkertent
