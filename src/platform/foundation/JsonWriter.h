#pragma once
// The one JSON writer for stored and shared records. Output is compact and exact, byte for byte:
// - objects keep their container's key order: `nlohmann::json` sorts keys (code-unit order) at
//   every depth, `nlohmann::ordered_json` keeps insertion order for records whose order is fixed;
// - "/" is written as "\/", control characters as escapes, other text as UTF-8;
// - integers as integers; doubles in the shortest form that reads back to the same value, plain
//   decimals from 1e-6 up to 1e21 and exponent form outside (the rule of shortestDouble in
//   NumberText.h): 100000, 0.0001, 2.0 as 2, 1e+21, 1e-7, -0.0 as -0.0;
// - what it writes, JsonParser reads back to the same value; so a NaN or infinite double, text
//   that is not valid UTF-8, values nested deeper than kMaxJsonDepth or a date without a text
//   form (iso8601DateJson) fail the whole write instead of writing what cannot be read again.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "Date.h"
#include "Result.h"

namespace tinkertent {

// The deepest nesting of arrays and objects that is written: the most the reader takes.
inline constexpr std::size_t kMaxJsonDepth = 1023;

// A date as its ISO 8601 text (formatISO8601); a date that has none becomes a marker that fails the
// write of whatever holds it, so a record is refused whole rather than written unreadable.
nlohmann::json iso8601DateJson(Date date);

Result<std::string> writeJson(const nlohmann::json& value);
Result<std::string> writeJson(const nlohmann::ordered_json& value);

// Appends to `out`; on failure `out` is left as it was.
Status<> appendJson(std::string& out, const nlohmann::json& value);

// Appends one text as a JSON string by the rules above, for records that write their own text
// where building a JSON value first would cost too much. False (and `out` unchanged) for text
// that is not valid UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

}  // namespace tinkertent
