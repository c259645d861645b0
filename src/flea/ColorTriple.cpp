#include "ColorTriple.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "platform/foundation/Hashing.h"

namespace tinkertent {
namespace {

double unit(double v) { return std::max(std::min(v, 1.0), 0.0); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six characters read as an unsigned hexadecimal number that may carry a sign, the way the
// colours of existing art files have always been read: "+ffcc0" is 0xffcc0, "-00000" is 0.
std::optional<unsigned> readSixHex(std::string_view s) {
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    unsigned v = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    if (negative && v != 0) return std::nullopt;
    return v;
}

}  // namespace

const ColorTriple ColorTriple::black{0.06, 0.06, 0.07};
const ColorTriple ColorTriple::white{1.0, 1.0, 1.0};
const ColorTriple ColorTriple::yellow{1.0, 0.85, 0.0};
const ColorTriple ColorTriple::neutralAccent{0.55, 0.55, 0.58};

ColorTriple ColorTriple::make(double r, double g, double b) { return {unit(r), unit(g), unit(b)}; }

ColorTriple ColorTriple::make(const std::vector<double>& rgb, ColorTriple fallback) {
    if (rgb.size() < 3) return fallback;
    return make(rgb[0], rgb[1], rgb[2]);
}

std::optional<ColorTriple> ColorTriple::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Lengths count characters; any character beyond ASCII is no hex digit, so such a text has
    // no result whatever its length, and the bytes can be counted instead.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return std::nullopt;
    }
    std::string digits(text);
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6) return std::nullopt;
    const auto v = readSixHex(digits);
    if (!v) return std::nullopt;
    return ColorTriple{((*v >> 16) & 255) / 255.0, ((*v >> 8) & 255) / 255.0, (*v & 255) / 255.0};
}

ColorTriple ColorTriple::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<double>("r"), r.required<double>("g"), r.required<double>("b")};
}

nlohmann::ordered_json ColorTriple::toJson() const {
    nlohmann::ordered_json j;
    j["r"] = r;
    j["g"] = g;
    j["b"] = b;
    return j;
}

}  // namespace tinkertent

std::size_t std::hash<tinkertent::ColorTriple>::operator()(const tinkertent::ColorTriple& c) const noexcept {
    return tinkertent::hashing::fields(c.r, c.g, c.b);
}
