#include "JsonReader.h"

#include <cmath>

namespace tinkertent {

void JsonDecodeError::addPathPrefix(std::string_view segment) {
    if (path_.empty()) {
        path_ = std::string(segment);
    } else if (path_.front() == '[') {
        path_ = std::string(segment) + path_;
    } else {
        path_ = std::string(segment) + "." + path_;
    }
    rebuild();
}

std::string JsonDecodeError::message() const { return message_; }

void JsonDecodeError::rebuild() {
    message_ = path_.empty() ? problem_ : "\"" + path_ + "\": " + problem_;
}

void throwJsonType(const char* expected) { throw JsonDecodeError(std::string("expected ") + expected); }

// ----- JsonValue -----------------------------------------------------------------------------------

JsonValue::Kind JsonValue::kind() const {
    using simdjson::dom::element_type;
    switch (e_.type()) {
        case element_type::ARRAY: return Kind::array;
        case element_type::OBJECT: return Kind::object;
        case element_type::INT64:
        case element_type::UINT64: return Kind::integer;
        case element_type::DOUBLE: return Kind::number;
        case element_type::STRING: return Kind::string;
        case element_type::BOOL: return Kind::boolean;
        case element_type::NULL_VALUE: return Kind::null;
    }
    return Kind::null;
}

std::optional<bool> JsonValue::getBool() const {
    bool b;
    if (e_.get_bool().get(b) != simdjson::SUCCESS) return std::nullopt;
    return b;
}

std::optional<std::int64_t> JsonValue::getInt64() const {
    using simdjson::dom::element_type;
    switch (e_.type()) {
        case element_type::INT64: return e_.get_int64().value_unsafe();
        case element_type::DOUBLE: {
            const double d = e_.get_double().value_unsafe();
            // Exactly representable whole values only; 2^63 itself is out of range.
            if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
                return static_cast<std::int64_t>(d);
            }
            return std::nullopt;
        }
        default: return std::nullopt;  // UINT64 only holds values above the signed range
    }
}

std::optional<std::uint64_t> JsonValue::getUInt64() const {
    using simdjson::dom::element_type;
    switch (e_.type()) {
        case element_type::UINT64: return e_.get_uint64().value_unsafe();
        case element_type::INT64: {
            const std::int64_t i = e_.get_int64().value_unsafe();
            if (i >= 0) return static_cast<std::uint64_t>(i);
            return std::nullopt;
        }
        case element_type::DOUBLE: {
            const double d = e_.get_double().value_unsafe();
            // Exactly representable whole values only; 2^64 itself is out of range.
            if (std::isfinite(d) && std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0) {
                return static_cast<std::uint64_t>(d);
            }
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<double> JsonValue::getDouble() const {
    using simdjson::dom::element_type;
    switch (e_.type()) {
        case element_type::INT64: return static_cast<double>(e_.get_int64().value_unsafe());
        case element_type::UINT64: return static_cast<double>(e_.get_uint64().value_unsafe());
        case element_type::DOUBLE: return e_.get_double().value_unsafe();
        default: return std::nullopt;
    }
}

std::optional<std::string_view> JsonValue::getString() const {
    std::string_view s;
    if (e_.get_string().get(s) != simdjson::SUCCESS) return std::nullopt;
    return s;
}

std::optional<JsonValue> JsonValue::find(std::string_view key) const {
    simdjson::dom::object o;
    if (e_.get_object().get(o) != simdjson::SUCCESS) return std::nullopt;
    simdjson::dom::element v;
    if (o.at_key(key).get(v) != simdjson::SUCCESS) return std::nullopt;
    return JsonValue(v);
}

std::vector<std::pair<std::string_view, JsonValue>> JsonValue::members() const {
    std::vector<std::pair<std::string_view, JsonValue>> out;
    forEachMember([&](std::string_view k, JsonValue v) { out.emplace_back(k, v); });
    return out;
}

std::size_t JsonValue::size() const {
    simdjson::dom::array a;
    if (e_.get_array().get(a) == simdjson::SUCCESS) return a.size();
    simdjson::dom::object o;
    if (e_.get_object().get(o) == simdjson::SUCCESS) return o.size();
    return 0;
}

nlohmann::json JsonValue::toNlohmann() const {
    switch (kind()) {
        case Kind::null: return nullptr;
        case Kind::boolean: return *getBool();
        case Kind::integer:
            if (e_.type() == simdjson::dom::element_type::UINT64) return e_.get_uint64().value_unsafe();
            return e_.get_int64().value_unsafe();
        case Kind::number: return e_.get_double().value_unsafe();
        case Kind::string: return std::string(*getString());
        case Kind::array: {
            auto out = nlohmann::json::array();
            forEachElement([&](JsonValue v) { out.push_back(v.toNlohmann()); });
            return out;
        }
        case Kind::object: {
            auto out = nlohmann::json::object();
            // The first of repeated keys wins, as in lookups.
            forEachMember([&](std::string_view k, JsonValue v) { out.emplace(std::string(k), v.toNlohmann()); });
            return out;
        }
    }
    return nullptr;
}

// ----- JsonParser ----------------------------------------------------------------------------------

namespace {
Result<JsonValue> finish(simdjson::simdjson_result<simdjson::dom::element> r) {
    simdjson::dom::element e;
    if (auto err = r.get(e); err != simdjson::SUCCESS) {
        return fail(std::string("invalid JSON: ") + simdjson::error_message(err));
    }
    return JsonValue(e);
}
}  // namespace

Result<JsonValue> JsonParser::parse(std::string_view text) {
    return finish(parser_.parse(text.data(), text.size(), true));
}

Result<JsonValue> JsonParser::parsePadded(const char* data, std::size_t length) {
    return finish(parser_.parse(data, length, false));
}

// ----- readers -------------------------------------------------------------------------------------

Uuid JsonTraits<Uuid>::read(JsonValue v) {
    const auto s = v.getString();
    if (!s) throwJsonType("a UUID text");
    if (auto u = Uuid::parse(*s)) return *u;
    throw JsonDecodeError("not a UUID: \"" + std::string(*s) + "\"");
}

Date readISO8601Date(JsonValue v) {
    const auto s = v.getString();
    if (!s) throwJsonType("an ISO 8601 date text");
    if (auto d = parseISO8601(*s)) return *d;
    throw JsonDecodeError("not an ISO 8601 date with whole seconds: \"" + std::string(*s) + "\"");
}

Date readReferenceDate(JsonValue v) {
    const auto d = v.getDouble();
    if (!d) throwJsonType("a number of seconds");
    return Date::fromReference(*d);
}

JsonObjectReader::JsonObjectReader(JsonValue v) : v_(v) {
    if (!v.isObject()) throwJsonType("an object");
    v.forEachMember([&](std::string_view key, JsonValue value) {
        if (count_ < kInline) {
            inline_[count_] = Member{key, value};
        } else {
            more_.push_back(Member{key, value});
        }
        ++count_;
    });
}

}  // namespace tinkertent
