#pragma once
// Enumerations with fixed raw texts (their wire form in JSON and in stored records).
//
//   enum class Colour { red, deepBlue };
//   template <> struct tinkertent::EnumNames<Colour> {
//       static constexpr std::array<std::pair<Colour, std::string_view>, 2> table{{
//           {Colour::red, "red"}, {Colour::deepBlue, "deep_blue"}}};
//   };
//
// Raw texts match exactly (case-sensitive). JSON reads and writes them through JsonTraits.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "JsonReader.h"

namespace tinkertent {

template <class E>
struct EnumNames;

template <class E>
std::string_view enumName(E value) {
    for (const auto& [v, raw] : EnumNames<E>::table) {
        if (v == value) return raw;
    }
    return {};
}

template <class E>
std::optional<E> enumFromName(std::string_view raw) {
    for (const auto& [v, name] : EnumNames<E>::table) {
        if (name == raw) return v;
    }
    return std::nullopt;
}

// Every value in declaration order of the table.
template <class E>
constexpr auto enumAllCases() {
    std::array<E, EnumNames<E>::table.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = EnumNames<E>::table[i].first;
    return out;
}

template <class E>
struct JsonTraits<E, std::void_t<decltype(EnumNames<E>::table)>> {
    static E read(JsonValue v) { return readEnum(v, EnumNames<E>::table); }
};

// The result type is a parameter so that this header needs only nlohmann's declarations.
template <class E, class Json = nlohmann::json, class = std::void_t<decltype(EnumNames<E>::table)>>
Json enumJson(E value) {
    return std::string(enumName(value));
}

}  // namespace tinkertent
