#pragma once
// One property value of a usage event: a text, a 64-bit integer, a double, a Boolean or null.
// - Values are equal only when their case and payload are equal (1 and 1.0 differ), and hash
//   the same way.
// - They are written as literals: "text" is a string, 3 an integer, 2.5 a double, true a
//   Boolean, nullptr null; so a map literal such as {{"fleaId", id}, {"count", 3}} is a set of
//   properties.
// - Each encodes as one JSON value: string, integer number, number, true/false, null. A NaN or
//   infinite double encodes as null, so one bad number never costs a whole batch of events.

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tinkertent {

class TelemetryValue {
public:
    // The cases, in their fixed order.
    enum class Kind { string, int_, double_, bool_, null };
    using Storage = std::variant<std::string, std::int64_t, double, bool, std::nullptr_t>;

    TelemetryValue() : v_(nullptr) {}
    TelemetryValue(std::nullptr_t) : v_(nullptr) {}
    TelemetryValue(const char* text) : v_(std::string(text)) {}
    TelemetryValue(std::string text) : v_(std::move(text)) {}
    TelemetryValue(std::string_view text) : v_(std::string(text)) {}
    TelemetryValue(bool b) : v_(b) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) TelemetryValue(I i) : v_(toInt64(i)) {}
    template <std::floating_point F>
    TelemetryValue(F d) : v_(static_cast<double>(d)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    // The payload of one case, or null when the value is of another case.
    template <class T>
    const T* get() const {
        return std::get_if<T>(&v_);
    }
    const Storage& storage() const { return v_; }

    bool operator==(const TelemetryValue& other) const = default;

private:
    // An unsigned value above the 64-bit signed range is kept as the largest integer.
    template <std::integral I>
    static std::int64_t toInt64(I i) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (i > static_cast<I>(std::numeric_limits<std::int64_t>::max())) {
                return std::numeric_limits<std::int64_t>::max();
            }
        }
        return static_cast<std::int64_t>(i);
    }

    Storage v_;
};

// The properties of one event, in key order.
using TelemetryProperties = std::map<std::string, TelemetryValue>;

// The JSON value of a property (non-finite doubles as null).
void to_json(nlohmann::json& out, const TelemetryValue& value);
void to_json(nlohmann::ordered_json& out, const TelemetryValue& value);

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::TelemetryValue> {
    std::size_t operator()(const tinkertent::TelemetryValue& v) const noexcept {
        const std::size_t payload = std::visit(
            [](const auto& p) -> std::size_t {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) {
                    return 0;
                } else {
                    return std::hash<T>{}(p);
                }
            },
            v.storage());
        return payload ^ (static_cast<std::size_t>(v.storage().index()) * 0x9E3779B97F4A7C15ull);
    }
};
