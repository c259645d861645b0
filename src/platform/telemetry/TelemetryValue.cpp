#include "TelemetryValue.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tinkertent {
namespace {

template <class Json>
void write(Json& out, const TelemetryValue& value) {
    std::visit(
        [&out](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity: null keeps the rest of the batch sendable.
                out = std::isfinite(payload) ? Json(payload) : Json(nullptr);
            } else {
                out = payload;
            }
        },
        value.storage());
}

}  // namespace

void to_json(nlohmann::json& out, const TelemetryValue& value) { write(out, value); }
void to_json(nlohmann::ordered_json& out, const TelemetryValue& value) { write(out, value); }

}  // namespace tinkertent
