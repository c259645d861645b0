#pragma once
// Premultiplied ARGB pixel arithmetic, rounded exactly as the raster paint engine rounds it, for
// code that blends its own pixels beside the painter's.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Each channel of four pixels times its pixel's factor (0...255, in both 16-bit halves of its
// lane), rounded as byteMul rounds.
inline __m128i byteMulFour(__m128i pixels, __m128i factors) {
    const __m128i rbMask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), factors);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(pixels, rbMask), factors);
    ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
    rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
    return _mm_or_si128(_mm_andnot_si128(rbMask, ag), _mm_srli_epi16(rb, 8));
}

// Four source pixels laid over four destination pixels, each as `over` lays it.
inline __m128i overFour(__m128i source, __m128i dest) {
    __m128i rest = _mm_srli_epi32(source, 24);
    rest = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(rest, _mm_slli_epi32(rest, 16)));
    return _mm_add_epi32(source, byteMulFour(dest, rest));
}
#endif

}  // namespace tinkertent::paint
