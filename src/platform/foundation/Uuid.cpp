#include "Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tinkertent {
namespace {

std::string format(const Uuid::Bytes& b, const char* digits) {
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 0xF];
    }
    return out;
}

Uuid stampVersion4(Uuid::Bytes b) {
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return Uuid(b);
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // Every stored event holds several ids, so this runs millions of times when a long log loads:
    // a table lookup per digit and one check for all of them.
    static constexpr auto kHex = [] {
        std::array<std::int8_t, 256> t{};
        for (auto& v : t) v = -1;
        for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<std::int8_t>(c);
        for (int c = 0; c < 6; ++c) {
            t['a' + c] = static_cast<std::int8_t>(10 + c);
            t['A' + c] = static_cast<std::int8_t>(10 + c);
        }
        return t;
    }();
    // Where the 16 bytes' high digits stand in the 8-4-4-4-12 text.
    static constexpr std::uint8_t kAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    Bytes b;
    int invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const int hi = kHex[p[kAt[i]]], lo = kHex[p[kAt[i] + 1]];
        invalid |= hi | lo;  // a -1 anywhere sets the sign bit
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(((hi & 0xF) << 4) | (lo & 0xF));
    }
    if (invalid < 0) return std::nullopt;
    return Uuid(b);
}

Uuid Uuid::random() {
    Bytes b{};
    std::size_t got = 0;
    while (got < b.size()) {
        const ssize_t n = getrandom(b.data() + got, b.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // No kernel source (very old kernel): fall back to the library's device.
            std::random_device rd;
            for (auto& x : b) x = static_cast<std::uint8_t>(rd());
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return stampVersion4(b);
}

Uuid Uuid::random(const std::function<std::uint64_t()>& next64) {
    Bytes b{};
    for (int half = 0; half < 2; ++half) {
        std::uint64_t v = next64();
        for (int i = 0; i < 8; ++i) b[half * 8 + i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
    }
    return stampVersion4(b);
}

std::string Uuid::toString() const { return format(bytes_, "0123456789ABCDEF"); }

std::string Uuid::toLowerString() const { return format(bytes_, "0123456789abcdef"); }

bool Uuid::isNil() const {
    for (auto x : bytes_)
        if (x != 0) return false;
    return true;
}

}  // namespace tinkertent
