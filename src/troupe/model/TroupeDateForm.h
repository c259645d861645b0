#pragma once
// The two text forms of dates inside a troupe snapshot. Events, and snapshots carried inside
// checkpoint events, use ISO 8601 text with whole seconds; the export bundle writes its snapshot
// with numbers of seconds since 2001-01-01T00:00:00Z, fraction kept.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

enum class TroupeDateForm { iso8601, referenceSeconds };

nlohmann::json troupeDateJson(Date d, TroupeDateForm form);

inline Date readTroupeDate(JsonValue v, TroupeDateForm form) {
    return form == TroupeDateForm::referenceSeconds ? readReferenceDate(v) : readISO8601Date(v);
}

inline Date requiredTroupeDate(const JsonObjectReader& r, std::string_view key, TroupeDateForm form) {
    return r.required(key, [form](JsonValue v) { return readTroupeDate(v, form); });
}

inline std::optional<Date> optionalTroupeDate(const JsonObjectReader& r, std::string_view key, TroupeDateForm form) {
    return r.optional(key, [form](JsonValue v) { return readTroupeDate(v, form); });
}

}  // namespace tinkertent
