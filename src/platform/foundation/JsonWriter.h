#pragma once
// The one JSON writer for stored and shared records. Output is compact and exact, byte for byte:
// - objects keep their container's key order: `nlohmann::json` sorts keys (code-unit order) at
//   every depth, `nlohmann::ordered_json` keeps insertion order for records whose order is fixed;
// - "/" is written as "\/", control characters as escapes, other text as UTF-8;
// - doubles in the shortest form that reads back to the same value, a whole value without a
//   fraction (2.0 as 2);
// - a NaN or infinite double, or text that is not valid UTF-8, fails the whole write.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "Result.h"

namespace tinkertent {

Result<std::string> writeJson(const nlohmann::json& value);
Result<std::string> writeJson(const nlohmann::ordered_json& value);

// Appends to `out`; on failure `out` is left as it was.
Status<> appendJson(std::string& out, const nlohmann::json& value);

// Appends one text as a JSON string by the rules above, for records that write their own text
// where building a JSON value first would cost too much. False (and `out` unchanged) for text
// that is not valid UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

}  // namespace tinkertent
