#include "TroupeDateForm.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonWriter.h"

namespace tinkertent {

nlohmann::json troupeDateJson(Date d, TroupeDateForm form) {
    if (form == TroupeDateForm::referenceSeconds) return d.secondsSinceReference;
    return iso8601DateJson(d);
}

}  // namespace tinkertent
