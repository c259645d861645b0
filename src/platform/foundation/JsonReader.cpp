#include "JsonReader.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

#include "JsonWriter.h"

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

void JsonDecodeError::rebuild() { message_ = path_.empty() ? problem_ : "\"" + path_ + "\": " + problem_; }

void throwJsonType(const char* expected) { throw JsonDecodeError(std::string("expected ") + expected); }

// ----- JsonValue -----------------------------------------------------------------------------------

static_assert(kJsonPadding == simdjson::SIMDJSON_PADDING);
static_assert(sizeof(simdjson::dom::element) == sizeof(JsonValue) &&
              alignof(simdjson::dom::element) <= alignof(JsonValue) &&
              std::is_trivially_copyable_v<simdjson::dom::element>);

JsonValue::JsonValue(const simdjson::dom::element& e) { std::memcpy(e_, &e, sizeof e_); }

simdjson::dom::element JsonValue::element() const {
    simdjson::dom::element e;
    std::memcpy(&e, e_, sizeof e_);
    return e;
}

bool JsonValue::isNull() const { return element().is_null(); }
bool JsonValue::isObject() const { return element().is_object(); }
bool JsonValue::isArray() const { return element().is_array(); }

void JsonValue::eachElement(void* f, void (*call)(void*, JsonValue)) const {
    simdjson::dom::array a;
    if (element().get_array().get(a) != simdjson::SUCCESS) return;
    for (simdjson::dom::element x : a) call(f, JsonValue(x));
}

void JsonValue::eachMember(void* f, void (*call)(void*, std::string_view, JsonValue)) const {
    simdjson::dom::object o;
    if (element().get_object().get(o) != simdjson::SUCCESS) return;
    for (auto field : o) call(f, field.key, JsonValue(field.value));
}

JsonValue::Kind JsonValue::kind() const {
    using simdjson::dom::element_type;
    switch (element().type()) {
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
    if (element().get_bool().get(b) != simdjson::SUCCESS) return std::nullopt;
    return b;
}

std::optional<std::int64_t> JsonValue::getInt64() const {
    using simdjson::dom::element_type;
    switch (element().type()) {
        case element_type::INT64: return element().get_int64().value_unsafe();
        case element_type::DOUBLE: {
            const double d = element().get_double().value_unsafe();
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
    switch (element().type()) {
        case element_type::UINT64: return element().get_uint64().value_unsafe();
        case element_type::INT64: {
            const std::int64_t i = element().get_int64().value_unsafe();
            if (i >= 0) return static_cast<std::uint64_t>(i);
            return std::nullopt;
        }
        case element_type::DOUBLE: {
            const double d = element().get_double().value_unsafe();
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
    switch (element().type()) {
        case element_type::INT64: return static_cast<double>(element().get_int64().value_unsafe());
        case element_type::UINT64: return static_cast<double>(element().get_uint64().value_unsafe());
        case element_type::DOUBLE: return element().get_double().value_unsafe();
        default: return std::nullopt;
    }
}

std::optional<std::string_view> JsonValue::getString() const {
    std::string_view s;
    if (element().get_string().get(s) != simdjson::SUCCESS) return std::nullopt;
    return s;
}

std::optional<JsonValue> JsonValue::find(std::string_view key) const {
    simdjson::dom::object o;
    if (element().get_object().get(o) != simdjson::SUCCESS) return std::nullopt;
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
    if (element().get_array().get(a) == simdjson::SUCCESS) return a.size();
    simdjson::dom::object o;
    if (element().get_object().get(o) == simdjson::SUCCESS) return o.size();
    return 0;
}

nlohmann::json JsonValue::toNlohmann() const {
    switch (kind()) {
        case Kind::null: return nullptr;
        case Kind::boolean: return *getBool();
        case Kind::integer:
            if (element().type() == simdjson::dom::element_type::UINT64) return element().get_uint64().value_unsafe();
            return element().get_int64().value_unsafe();
        case Kind::number: return element().get_double().value_unsafe();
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

// What the writer may nest, the parser reads (see kMaxJsonDepth: simdjson takes 1023 levels of
// containers that hold something).
static_assert(kMaxJsonDepth < simdjson::DEFAULT_MAX_DEPTH);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An integer simdjson cannot hold: above 2^64 - 1, or below -2^63.
bool beyond64Bits(std::string_view digits, bool negative) {
    const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    if (digits.size() != limit.size()) return digits.size() > limit.size();
    return digits > limit;
}

// A copy of `text` in which every integer beyond 64 bits carries ".0", so that it reads as the
// nearest double; nothing when the text holds no such integer. Texts are skipped whole.
std::optional<std::string> widenBigIntegers(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            ++i;
        } else if (c == '-' || isDigit(c)) {
            const bool negative = c == '-';
            const std::size_t digits = negative ? i + 1 : i;
            for (i = digits; i < text.size() && isDigit(text[i]); ++i) {}
            const std::size_t digitsEnd = i;
            const bool integer = i == text.size() || (text[i] != '.' && text[i] != 'e' && text[i] != 'E');
            for (; i < text.size() &&
                   (isDigit(text[i]) || std::string_view(".eE+-").find(text[i]) != std::string_view::npos);
                 ++i) {}
            if (integer && beyond64Bits(text.substr(digits, digitsEnd - digits), negative)) {
                out.append(text.substr(copied, digitsEnd - copied));
                out += ".0";
                copied = digitsEnd;
            }
        } else {
            ++i;
        }
    }
    if (copied == 0) return std::nullopt;
    out.append(text.substr(copied));
    return out;
}

}  // namespace

namespace {

Result<JsonValue> finish(simdjson::dom::parser& parser, simdjson::simdjson_result<simdjson::dom::element> r,
                         std::string_view text) {
    simdjson::dom::element e;
    auto err = r.get(e);
    // simdjson refuses integers beyond 64 bits, which Foundation's parsers read as the nearest
    // double (and which the writer writes for whole doubles from 2^64 up to 1e21): such a text
    // is read again from a copy that marks them as doubles. Only failing texts pay for this.
    if (err == simdjson::NUMBER_ERROR) {
        if (auto widened = widenBigIntegers(text)) err = parser.parse(*widened).get(e);
    }
    if (err != simdjson::SUCCESS) return fail(std::string("invalid JSON: ") + simdjson::error_message(err));
    return JsonValue(e);
}

}  // namespace

JsonParser::JsonParser() : parser_(std::make_unique<simdjson::dom::parser>()) {}
JsonParser::~JsonParser() = default;

Result<JsonValue> JsonParser::parse(std::string_view text) {
    // A UTF-8 byte-order mark before the value is skipped, as Foundation's parsers skip it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return finish(*parser_, parser_->parse(text.data(), text.size(), true), text);
}

Result<JsonValue> JsonParser::parsePadded(const char* data, std::size_t length) {
    return finish(*parser_, parser_->parse(data, length, false), std::string_view(data, length));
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
