#include "Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tinkertent {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
    if (text.size() != 36) return std::nullopt;
    Bytes b{};
    int byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        b[byte++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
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
    for (auto x : bytes_) if (x != 0) return false;
    return true;
}

}  // namespace tinkertent
