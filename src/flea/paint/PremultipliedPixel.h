#pragma once
// Premultiplied ARGB pixel arithmetic, rounded exactly as the raster paint engine rounds it, for
// code that blends its own pixels beside the painter's.

#include <cstdint>

namespace tinkertent::paint {

// Each channel times a/255.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint64_t t =
        ((static_cast<std::uint64_t>(x) | (static_cast<std::uint64_t>(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

// The source laid over the destination.
inline std::uint32_t over(std::uint32_t source, std::uint32_t dest) {
    const std::uint32_t alpha = source >> 24;
    return alpha == 255 ? source : source + byteMul(dest, 255 - alpha);
}

// A solid colour at coverage c (0...255) laid over the destination, as the engine fills a span.
inline std::uint32_t overAtCoverage(std::uint32_t color, std::uint32_t c, std::uint32_t dest) {
    return over(c == 255 ? color : byteMul(color, c), dest);
}

}  // namespace tinkertent::paint
