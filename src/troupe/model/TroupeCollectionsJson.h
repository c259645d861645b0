#pragma once
// JSON of the snapshot's collections: lists, sets (arrays whose repeats collapse), maps
// keyed by text (objects) and maps keyed by UUID (one flat array alternating key and value, keys as
// upper-case UUID text). Maps and sets are ordered containers, so they are written in ascending key
// order whatever the order of insertion. When a key repeats, the later value wins.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent::troupejson {

// Runs `read` on the element, naming "[index]" in a failure's path.
template <class F>
auto readElement(JsonValue e, std::size_t index, F& read) -> decltype(read(JsonValue{})) {
    try {
        return read(e);
    } catch (JsonDecodeError& err) {
        err.addPathPrefix("[" + std::to_string(index) + "]");
        throw;
    }
}

template <class F>
auto readArray(JsonValue v, F&& read) -> std::vector<decltype(read(JsonValue{}))> {
    if (!v.isArray()) throwJsonType("an array");
    std::vector<decltype(read(JsonValue{}))> out;
    out.reserve(v.size());
    std::size_t i = 0;
    v.forEachElement([&](JsonValue e) { out.push_back(readElement(e, i++, read)); });
    return out;
}

template <class T>
std::set<T> readSet(JsonValue v) {
    if (!v.isArray()) throwJsonType("an array");
    std::set<T> out;
    std::size_t i = 0;
    auto read = [](JsonValue e) { return jsonRead<T>(e); };
    v.forEachElement([&](JsonValue e) { out.insert(readElement(e, i++, read)); });
    return out;
}

template <class F>
auto readStringMap(JsonValue v, F&& readValue) -> std::map<std::string, decltype(readValue(JsonValue{}))> {
    if (!v.isObject()) throwJsonType("an object");
    std::map<std::string, decltype(readValue(JsonValue{}))> out;
    v.forEachMember([&](std::string_view key, JsonValue value) {
        try {
            out.insert_or_assign(std::string(key), readValue(value));
        } catch (JsonDecodeError& err) {
            err.addPathPrefix(key);
            throw;
        }
    });
    return out;
}

template <class F>
auto readUuidMap(JsonValue v, F&& readValue) -> std::map<Uuid, decltype(readValue(JsonValue{}))> {
    if (!v.isArray()) throwJsonType("an array of alternating keys and values");
    if (v.size() % 2 != 0) throw JsonDecodeError("a key without a value (odd number of elements)");
    std::map<Uuid, decltype(readValue(JsonValue{}))> out;
    std::size_t i = 0;
    Uuid key;
    auto readKey = [](JsonValue e) { return jsonRead<Uuid>(e); };
    v.forEachElement([&](JsonValue e) {
        if (i % 2 == 0) {
            key = readElement(e, i, readKey);
        } else {
            out.insert_or_assign(key, readElement(e, i, readValue));
        }
        ++i;
    });
    return out;
}

template <class T>
nlohmann::json setJson(const std::set<T>& s) {
    auto out = nlohmann::json::array();
    for (const auto& e : s) {
        if constexpr (std::is_same_v<T, Uuid>) {
            out.push_back(e.toString());
        } else {
            out.push_back(e);
        }
    }
    return out;
}

template <class V, class F>
nlohmann::json stringMapJson(const std::map<std::string, V>& m, F&& writeValue) {
    auto out = nlohmann::json::object();
    for (const auto& [k, v] : m) out[k] = writeValue(v);
    return out;
}

template <class V, class F>
nlohmann::json uuidMapJson(const std::map<Uuid, V>& m, F&& writeValue) {
    auto out = nlohmann::json::array();
    for (const auto& [k, v] : m) {
        out.push_back(k.toString());
        out.push_back(writeValue(v));
    }
    return out;
}

}  // namespace tinkertent::troupejson
