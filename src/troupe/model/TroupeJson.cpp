#include "TroupeJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tinkertent::troupejson {
namespace {

float readFloat(JsonValue v) {
    const auto d = v.getDouble();
    if (!d) throwJsonType("a number");
    // Halfway between the largest float and 2^128: from here on a number rounds to infinity, which
    // could never be written again. Below it, the largest float's own shortest text (3.4028235e+38,
    // slightly above the float as a double) still reads back to that float.
    constexpr double kFloatOverflow = 0x1.ffffffp+127;
    if (!(std::fabs(*d) < kFloatOverflow)) throw JsonDecodeError("number does not fit a 32-bit float");
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(*d, -largest, largest));
}

// The double whose shortest text equals the shortest text of the float.
double widenedShortest(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

}  // namespace

std::vector<float> readFloatList(JsonValue v) {
    if (!v.isArray()) throwJsonType("an array");
    std::vector<float> out;
    out.reserve(v.size());
    v.forEachElement([&](JsonValue e) { out.push_back(readJsonElement(out.size(), [&] { return readFloat(e); })); });
    return out;
}

nlohmann::json floatListJson(const std::vector<float>& list) {
    auto numbers = nlohmann::json::array();
    for (float f : list) numbers.push_back(widenedShortest(f));
    return numbers;
}

}  // namespace tinkertent::troupejson
