#pragma once
// A colour of the data-driven art: red, green and blue. The constructors keep each in 0...1;
// a value decoded from JSON is taken as it is.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct ColorTriple {
    double r = 0;
    double g = 0;
    double b = 0;

    // Each component clamped into 0...1.
    static ColorTriple make(double r, double g, double b);
    // The first three numbers, clamped; the fallback unchanged when there are fewer than three.
    static ColorTriple make(const std::vector<double>& rgb, ColorTriple fallback);
    // "#rgb", "#rrggbb" or the same without "#"; absent for anything else.
    static std::optional<ColorTriple> fromHex(std::string_view text);

    static const ColorTriple black;          // 0.06, 0.06, 0.07
    static const ColorTriple white;          // 1, 1, 1
    static const ColorTriple yellow;         // 1, 0.85, 0
    static const ColorTriple neutralAccent;  // 0.55, 0.55, 0.58

    bool operator==(const ColorTriple&) const = default;

    // JSON: {"r", "g", "b"}, all three required numbers.
    static ColorTriple fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::ColorTriple> {
    std::size_t operator()(const tinkertent::ColorTriple& c) const noexcept;
};
