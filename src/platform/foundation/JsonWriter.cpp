#include "JsonWriter.h"

#include <unicode/utf8.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "NumberText.h"

namespace tinkertent {
namespace {

// Eight bytes at a time: true when any of them is not plain printable ASCII or is one of the
// characters a JSON string escapes ('"', '\\', '/').
bool wordNeedsCare(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto hasZeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below0x20 = (w - ones * 0x20) & ~w & highs;
    return ((w & highs) | below0x20 | hasZeroByte(w ^ (ones * '"')) | hasZeroByte(w ^ (ones * '\\')) |
            hasZeroByte(w ^ (ones * '/'))) != 0;
}

// How many leading bytes of `s` from `from` on are printable ASCII needing no escape.
std::size_t plainRun(std::string_view s, std::size_t from) {
    std::size_t i = from;
    while (i + 8 <= s.size()) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (wordNeedsCare(w)) break;
        i += 8;
    }
    return i - from;
}

// One pass: plain stretches are copied whole, escapes written, and multi-byte sequences checked
// as they come; broken text leaves `out` as it was and gives false.
bool writeString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t mark = out.size();
    const auto len = static_cast<std::int32_t>(s.size());
    out += '"';
    std::size_t run = 0;  // where the stretch not yet copied starts
    std::size_t i = 0;
    while (i < s.size()) {
        i += plainRun(s, i);
        if (i >= s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            auto next = static_cast<std::int32_t>(i);
            UChar32 codePoint;
            U8_NEXT(s.data(), next, len, codePoint);
            if (codePoint < 0) {
                out.resize(mark);
                return false;
            }
            i = static_cast<std::size_t>(next);
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/') {
            ++i;
            continue;
        }
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
        ++i;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
    return true;
}

template <class Json>
bool write(std::string& out, const Json& v, std::string& why, std::size_t depth = 0) {
    using nlohmann::detail::value_t;
    if (v.is_structured() && ++depth > kMaxJsonDepth) {
        why = "values are nested too deeply";
        return false;
    }
    char buf[40];
    switch (v.type()) {
        case value_t::null: out += "null"; return true;
        case value_t::boolean: out += v.template get<bool>() ? "true" : "false"; return true;
        case value_t::number_integer: {
            const auto r = std::to_chars(buf, buf + sizeof buf, v.template get<std::int64_t>());
            out.append(buf, r.ptr);
            return true;
        }
        case value_t::number_unsigned: {
            const auto r = std::to_chars(buf, buf + sizeof buf, v.template get<std::uint64_t>());
            out.append(buf, r.ptr);
            return true;
        }
        case value_t::number_float: {
            const double d = v.template get<double>();
            if (!std::isfinite(d)) {
                why = "a number is not finite";
                return false;
            }
            appendShortestDouble(out, d);
            return true;
        }
        case value_t::string:
            if (!writeString(out, v.template get_ref<const std::string&>())) {
                why = "a text is not valid UTF-8";
                return false;
            }
            return true;
        case value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                if (!write(out, e, why, depth)) return false;
            }
            out += ']';
            return true;
        }
        case value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                if (!writeString(out, it.key())) {
                    why = "a key is not valid UTF-8";
                    return false;
                }
                out += ':';
                if (!write(out, it.value(), why, depth)) return false;
            }
            out += '}';
            return true;
        }
        case value_t::discarded:
            why = "a date is outside the years 0000 to 9999";  // the one use of this marker
            return false;
        case value_t::binary: why = "a value has no JSON form"; return false;
    }
    return false;
}

template <class Json>
Result<std::string> writeAny(const Json& value) {
    std::string out, why;
    if (!write(out, value, why)) return fail("cannot encode JSON: " + why);
    return out;
}

}  // namespace

nlohmann::json iso8601DateJson(Date date) {
    if (auto text = formatISO8601(date)) return *std::move(text);
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

Result<std::string> writeJson(const nlohmann::json& value) { return writeAny(value); }
Result<std::string> writeJson(const nlohmann::ordered_json& value) { return writeAny(value); }

Status<> appendJson(std::string& out, const nlohmann::json& value) {
    const std::size_t mark = out.size();
    std::string why;
    if (!write(out, value, why)) {
        out.resize(mark);
        return fail("cannot encode JSON: " + why);
    }
    return Ok{};
}

bool appendJsonString(std::string& out, std::string_view text) { return writeString(out, text); }

}  // namespace tinkertent
