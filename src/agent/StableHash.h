#pragma once
// A string hash that is the same in every run and on every machine (the standard library's is
// not promised to be): djb2 over the text's UTF-8 bytes, h = h * 33 + byte from 5381, wrapping
// modulo 2^64. No normalisation, case folding or trimming happens first.

#include <cstdint>
#include <string_view>

namespace tinkertent::StableHash {

constexpr std::uint64_t djb2(std::string_view text) {
    std::uint64_t h = 5381;
    for (const char c : text) h = h * 33u + static_cast<unsigned char>(c);
    return h;
}

}  // namespace tinkertent::StableHash
