#pragma once
// Reading JSON records. Text is parsed by simdjson (fast enough for the long troupe log) into a
// read-only document; `JsonValue` views it and `JsonObjectReader` applies the decoding rules every
// record shares:
// - a required key that is missing, null or of the wrong type fails, naming the key;
// - an optional key that is missing or null reads as absent;
// - keys a record does not know are ignored.
// Decoders throw `JsonDecodeError` inside their own layer; `decodeJson` turns that into a Result.
//
// simdjson stays behind this header (a quarter of the files include it): a value holds the
// element's bytes, and the parser lives behind a pointer.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Date.h"
#include "Result.h"
#include "Uuid.h"

namespace simdjson::dom {
class element;
class parser;
}  // namespace simdjson::dom

namespace tinkertent {

// The readable bytes simdjson needs after the end of a text it parses in place.
inline constexpr std::size_t kJsonPadding = 64;

class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(std::string problem) : std::runtime_error(problem), problem_(std::move(problem)) {}

    // Adds an outer key (or "[i]") to the path of the failing value.
    void addPathPrefix(std::string_view segment);
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }
    std::string message() const;
    const char* what() const noexcept override { return message_.c_str(); }

private:
    void rebuild();
    std::string problem_;
    std::string path_;
    std::string message_ = problem_;
};

class JsonValue {
public:
    enum class Kind { null, boolean, integer, number, string, array, object };

    JsonValue() = default;
    explicit JsonValue(const simdjson::dom::element& e);

    Kind kind() const;
    bool isNull() const;
    bool isObject() const;
    bool isArray() const;

    std::optional<bool> getBool() const;
    // An integer, or a number whose value is exactly a signed 64-bit integer (2.0, 1e3).
    std::optional<std::int64_t> getInt64() const;
    // A non-negative integer up to 2^64 - 1, or a number whose value is exactly one.
    std::optional<std::uint64_t> getUInt64() const;
    // Any number.
    std::optional<double> getDouble() const;
    // Valid while the document lives.
    std::optional<std::string_view> getString() const;

    // The first member with the key, when this is an object holding it.
    std::optional<JsonValue> find(std::string_view key) const;

    // Array elements and object members, in document order.
    std::vector<std::pair<std::string_view, JsonValue>> members() const;
    template <class F>
    void forEachElement(F&& f) const {
        eachElement(&f, [](void* g, JsonValue x) { (*static_cast<std::remove_reference_t<F>*>(g))(x); });
    }
    template <class F>
    void forEachMember(F&& f) const {
        eachMember(
            &f, [](void* g, std::string_view k, JsonValue x) { (*static_cast<std::remove_reference_t<F>*>(g))(k, x); });
    }
    std::size_t size() const;

    // A copy as a mutable nlohmann value, for dynamic data.
    nlohmann::json toNlohmann() const;

private:
    void eachElement(void* f, void (*call)(void*, JsonValue)) const;
    void eachMember(void* f, void (*call)(void*, std::string_view, JsonValue)) const;
    simdjson::dom::element element() const;

    // The element (a document and a place on its tape), as its bytes; all zero is simdjson's
    // invalid element.
    alignas(8) unsigned char e_[16] = {};
};

// A reusable parser. A parsed value stays valid until the next parse or the parser's end.
// It reads what JsonWriter writes, and as Foundation's parsers do, an integer beyond 64 bits
// (above 2^64 - 1 or below -2^63) as a number: the nearest double.
class JsonParser {
public:
    JsonParser();
    ~JsonParser();
    JsonParser(const JsonParser&) = delete;
    JsonParser& operator=(const JsonParser&) = delete;

    // A whole document; a UTF-8 byte-order mark before it is skipped.
    Result<JsonValue> parse(std::string_view text);
    // For text that already has kJsonPadding readable bytes after its end (a line inside a
    // padded file buffer): parsed without a copy.
    Result<JsonValue> parsePadded(const char* data, std::size_t length);

private:
    std::unique_ptr<simdjson::dom::parser> parser_;
};

// ----- decoding rules ------------------------------------------------------------------------------

// A value of type T from JSON. Built in: bool, integers, double, std::string, Uuid, std::vector<T>,
// std::optional<T> (null reads as absent). Other types provide `static T fromJson(JsonValue)` or a
// specialisation of JsonTraits<T>.
template <class T, class = void>
struct JsonTraits;

[[noreturn]] void throwJsonType(const char* expected);

// Runs `read` for element `index` of an array: a failure names "[index]" in its path.
template <class F>
decltype(auto) readJsonElement(std::size_t index, F&& read) {
    try {
        return read();
    } catch (JsonDecodeError& err) {
        err.addPathPrefix("[" + std::to_string(index) + "]");
        throw;
    }
}

template <class T>
T jsonRead(JsonValue v);

template <>
struct JsonTraits<bool> {
    static bool read(JsonValue v) {
        if (auto b = v.getBool()) return *b;
        throwJsonType("a Boolean");
    }
};
template <>
struct JsonTraits<std::int64_t> {
    static std::int64_t read(JsonValue v) {
        if (auto i = v.getInt64()) return *i;
        throwJsonType("an integer");
    }
};
template <>
struct JsonTraits<std::uint64_t> {
    static std::uint64_t read(JsonValue v) {
        if (auto u = v.getUInt64()) return *u;
        throwJsonType("a non-negative integer");
    }
};
template <>
struct JsonTraits<int> {
    static int read(JsonValue v) {
        if (auto i = v.getInt64(); i && *i >= INT32_MIN && *i <= INT32_MAX) return static_cast<int>(*i);
        throwJsonType("an integer");
    }
};
template <>
struct JsonTraits<double> {
    static double read(JsonValue v) {
        if (auto d = v.getDouble()) return *d;
        throwJsonType("a number");
    }
};
template <>
struct JsonTraits<std::string> {
    static std::string read(JsonValue v) {
        if (auto s = v.getString()) return std::string(*s);
        throwJsonType("a text");
    }
};
template <>
struct JsonTraits<Uuid> {
    static Uuid read(JsonValue v);
};
template <class T>
struct JsonTraits<std::vector<T>> {
    static std::vector<T> read(JsonValue v) {
        if (!v.isArray()) throwJsonType("an array");
        std::vector<T> out;
        out.reserve(v.size());
        v.forEachElement(
            [&](JsonValue e) { out.push_back(readJsonElement(out.size(), [&] { return jsonRead<T>(e); })); });
        return out;
    }
};
template <class T>
struct JsonTraits<std::optional<T>> {
    static std::optional<T> read(JsonValue v) {
        if (v.isNull()) return std::nullopt;
        return jsonRead<T>(v);
    }
};
template <class T>
struct JsonTraits<T, std::void_t<decltype(T::fromJson(std::declval<JsonValue>()))>> {
    static T read(JsonValue v) { return T::fromJson(v); }
};

template <class T>
T jsonRead(JsonValue v) {
    return JsonTraits<T>::read(v);
}

// Dates in their two stored forms.
Date readISO8601Date(JsonValue v);    // "2025-01-31T09:15:00Z", whole seconds
Date readReferenceDate(JsonValue v);  // a number of seconds since 2001-01-01T00:00:00Z

// An enumeration from its exact (case-sensitive) raw text.
template <class E, std::size_t N>
E readEnum(JsonValue v, const std::array<std::pair<E, std::string_view>, N>& table) {
    const auto s = v.getString();
    if (!s) throwJsonType("a text");
    for (const auto& [value, raw] : table) {
        if (raw == *s) return value;
    }
    throw JsonDecodeError("unknown value \"" + std::string(*s) + "\"");
}

// The members of one JSON object, read by the shared rules.
class JsonObjectReader {
public:
    explicit JsonObjectReader(JsonValue v);  // fails unless v is an object

    // Present and not null.
    bool has(std::string_view key) const { return value(key).has_value(); }
    // Missing or null: absent. Of repeated keys the first counts.
    std::optional<JsonValue> value(std::string_view key) const {
        for (std::size_t i = 0; i < count_; ++i) {
            const Member& m = i < kInline ? inline_[i] : more_[i - kInline];
            if (m.key.size() == key.size() && m.key == key) {
                if (m.value.isNull()) return std::nullopt;
                return m.value;
            }
        }
        return std::nullopt;
    }

    template <class T>
    T required(std::string_view key) const {
        return required(key, [](JsonValue v) { return jsonRead<T>(v); });
    }
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        return optional(key, [](JsonValue v) { return jsonRead<T>(v); });
    }
    template <class F>
    auto required(std::string_view key, F&& read) const -> decltype(read(JsonValue{})) {
        const auto v = value(key);
        if (!v) {
            JsonDecodeError e("missing");
            e.addPathPrefix(key);
            throw e;
        }
        return readAt(key, *v, read);
    }
    template <class F>
    auto optional(std::string_view key, F&& read) const -> std::optional<decltype(read(JsonValue{}))> {
        const auto v = value(key);
        if (!v) return std::nullopt;
        return readAt(key, *v, read);
    }
    // A value read with `read` or, when the key is missing or null, the fallback.
    template <class T>
    T optionalOr(std::string_view key, T fallback) const {
        auto v = optional<T>(key);
        return v ? std::move(*v) : std::move(fallback);
    }

    JsonValue object() const { return v_; }

private:
    template <class F>
    static auto readAt(std::string_view key, JsonValue v, F& read) -> decltype(read(JsonValue{})) {
        try {
            return read(v);
        } catch (JsonDecodeError& e) {
            e.addPathPrefix(key);
            throw;
        }
    }
    // The members, gathered once: every lookup then compares keys in a small flat list instead of
    // walking the document again (records are read by the million when a long log loads).
    struct Member {
        std::string_view key;
        JsonValue value;
    };
    static constexpr std::size_t kInline = 16;
    JsonValue v_;
    std::array<Member, kInline> inline_;
    std::vector<Member> more_;
    std::size_t count_ = 0;
};

// Parses `text` and runs `decode` on its root, turning every failure into an error.
template <class F>
auto decodeJson(std::string_view text, F&& decode) -> Result<decltype(decode(JsonValue{}))> {
    JsonParser parser;
    auto root = parser.parse(text);
    if (!root) return fail(root.error());
    try {
        return decode(*root);
    } catch (const JsonDecodeError& e) {
        return fail(e.message());
    }
}

template <class T>
Result<T> decodeJson(std::string_view text) {
    return decodeJson(text, [](JsonValue v) { return jsonRead<T>(v); });
}

// Runs a decoder on an already parsed value, turning a failure into an error.
template <class F>
auto decodeValue(JsonValue v, F&& decode) -> Result<decltype(decode(JsonValue{}))> {
    try {
        return decode(v);
    } catch (const JsonDecodeError& e) {
        return fail(e.message());
    }
}

}  // namespace tinkertent
