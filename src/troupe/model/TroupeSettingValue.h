#pragma once
// One value of a synced setting: text, Boolean, integer, double, list of texts or null. Its JSON form
// is one plain JSON value. Reading takes the first form that fits, in the order null, Boolean,
// integer (any number a signed 64-bit integer holds exactly, 2.0 included), double, text, array of
// texts; anything else fails with "Unsupported setting value type". A whole double is written without
// a fraction (2.0 as 2) and so reads back as an integer.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

class TroupeSettingValue {
public:
    // The six cases, in declaration order (the index of `value`).
    enum class Case { string, bool_, int_, double_, stringArray, null };
    using Storage = std::variant<std::string, bool, std::int64_t, double, std::vector<std::string>, std::monostate>;

    TroupeSettingValue() : value_(std::monostate{}) {}  // null

    static TroupeSettingValue string(std::string s) {
        return TroupeSettingValue(Storage(std::in_place_index<0>, std::move(s)));
    }
    static TroupeSettingValue bool_(bool b) { return TroupeSettingValue(Storage(std::in_place_index<1>, b)); }
    static TroupeSettingValue int_(std::int64_t i) { return TroupeSettingValue(Storage(std::in_place_index<2>, i)); }
    static TroupeSettingValue double_(double d) { return TroupeSettingValue(Storage(std::in_place_index<3>, d)); }
    static TroupeSettingValue stringArray(std::vector<std::string> a) {
        return TroupeSettingValue(Storage(std::in_place_index<4>, std::move(a)));
    }
    static TroupeSettingValue null() { return TroupeSettingValue(); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    const Storage& storage() const { return value_; }

    // The contents when the value is of that case.
    const std::string* asString() const { return std::get_if<0>(&value_); }
    const bool* asBool() const { return std::get_if<1>(&value_); }
    const std::int64_t* asInt() const { return std::get_if<2>(&value_); }
    const double* asDouble() const { return std::get_if<3>(&value_); }
    const std::vector<std::string>* asStringArray() const { return std::get_if<4>(&value_); }
    bool isNull() const { return kind() == Case::null; }

    // Same case and equal contents; an int never equals a double.
    bool operator==(const TroupeSettingValue&) const = default;
    std::size_t hash() const;

    static TroupeSettingValue fromJson(JsonValue v);
    nlohmann::json toJson() const;

private:
    explicit TroupeSettingValue(Storage v) : value_(std::move(v)) {}
    Storage value_;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeSettingValue)
