#pragma once
// The one JSON form of every troupe record: keys are the field names, written sorted at every depth
// (nlohmann::json sorts its keys); UUIDs as upper-case text, read in either case; dates as ISO 8601
// in UTC with whole seconds and "Z"; absent optionals leave no key, and a missing key or a null
// reads as absent; unknown keys are ignored; a non-finite double, or a date outside the years 0000
// to 9999 (which that text cannot hold), fails the encoding.
//
// Bodies follow one pattern:
//   static T fromJson(JsonValue v);          // throws JsonDecodeError naming the failing key
//   nlohmann::json toJson() const;

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/JsonFields.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent::troupejson {

inline nlohmann::json uuid(const Uuid& u) { return u.toString(); }
inline nlohmann::json date(Date d) { return iso8601DateJson(d); }

// Reads a required or optional date in the troupe form.
inline Date requiredDate(const JsonObjectReader& r, std::string_view key) { return r.required(key, readISO8601Date); }
inline std::optional<Date> optionalDate(const JsonObjectReader& r, std::string_view key) {
    return r.optional(key, readISO8601Date);
}

// Optional fields: the foundation's writer, with UUIDs and dates in the troupe form.
using tinkertent::putOptional;
inline void putOptional(nlohmann::json& j, const char* key, const std::optional<Uuid>& v) {
    tinkertent::putOptional(j, key, v, uuid);
}
inline void putOptional(nlohmann::json& j, const char* key, const std::optional<Date>& v) {
    tinkertent::putOptional(j, key, v, date);
}

// Lists of 32-bit floats (a spatial transform). A number beyond the float range fails the read, since
// it would become an infinity that could never be written again. Each float is written as the
// shortest text that reads back to it (0.1f as 0.1, not 0.10000000149011612).
std::vector<float> readFloatList(JsonValue v);
nlohmann::json floatListJson(const std::vector<float>& list);

}  // namespace tinkertent::troupejson
