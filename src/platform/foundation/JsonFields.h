#pragma once
// Writing the optional fields of a record's JSON object: an absent value leaves no key. Works with
// `nlohmann::json` (sorted keys) and `nlohmann::ordered_json` (keys in writing order) alike.

#include <optional>

namespace tinkertent {

// Writes `key` only when the optional holds a value; `convert` turns the value into JSON.
template <class Json, class T, class Convert>
void putOptional(Json& j, const char* key, const std::optional<T>& v, Convert convert) {
    if (v) j[key] = convert(*v);
}
template <class Json, class T>
void putOptional(Json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = *v;
}

}  // namespace tinkertent
