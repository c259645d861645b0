#pragma once
// The JSON form shared by the narrative records: keys are field names, UUIDs their upper-case
// text, dates a number of seconds since 2001-01-01T00:00:00Z, enumerations their wire strings.
// Nothing stores these records; the form exists for inspection and for tests.

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent::narrativejson {

inline nlohmann::ordered_json date(Date d) { return d.secondsSinceReference; }

inline Date requiredDate(const JsonObjectReader& r, std::string_view key) { return r.required(key, readReferenceDate); }

// An array of records that have toJson().
template <class T>
nlohmann::ordered_json array(const std::vector<T>& items) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& item : items) out.push_back(item.toJson());
    return out;
}

// An object of records that have toJson(), keyed by text.
template <class Map, class KeyText>
nlohmann::ordered_json object(const Map& items, KeyText keyText) {
    auto out = nlohmann::ordered_json::object();
    for (const auto& [k, item] : items) out[keyText(k)] = item.toJson();
    return out;
}

// Reads the object under `key` (missing or null: nothing) into `out`: each member's value read by
// `read`, keyed by `keyOf(memberName)`.
template <class Map, class KeyOf, class Read>
void readObjectInto(const JsonObjectReader& r, std::string_view key, Map& out, KeyOf keyOf, Read read) {
    r.optional(key, [&](JsonValue v) {
        if (!v.isObject()) throwJsonType("an object");
        v.forEachMember([&](std::string_view name, JsonValue value) {
            try {
                out.insert_or_assign(keyOf(name), read(value));
            } catch (JsonDecodeError& e) {
                e.addPathPrefix(name);
                throw;
            }
        });
        return true;
    });
}

}  // namespace tinkertent::narrativejson
