#pragma once
// A 128-bit UUID: written in the canonical 8-4-4-4-12 hexadecimal form, read in either case.

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tinkertent {

class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Uuid() = default;  // the nil UUID
    constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // Exactly 36 characters, hyphens at 8, 13, 18, 23, hexadecimal digits of either case elsewhere.
    static std::optional<Uuid> parse(std::string_view text);

    // A random version-4 UUID from the system's secure source.
    static Uuid random();
    // A random version-4 UUID whose 128 bits come from the given source (for reproducible tests).
    static Uuid random(const std::function<std::uint64_t()>& next64);

    std::string toString() const;       // upper case, the stored form
    std::string toLowerString() const;  // lower case, where a peer asks for it

    const Bytes& bytes() const { return bytes_; }
    bool isNil() const;

    // The 16 bytes as two big-endian 64-bit numbers, first bytes 0-7 then 8-15: they order UUIDs as
    // their bytes and their canonical texts do.
    constexpr std::pair<std::uint64_t, std::uint64_t> halves() const {
        auto words = std::bit_cast<std::array<std::uint64_t, 2>>(bytes_);
        if constexpr (std::endian::native == std::endian::little) {
            for (auto& w : words) w = __builtin_bswap64(w);
        }
        return {words[0], words[1]};
    }

    // The UUID whose halves these are.
    static constexpr Uuid fromHalves(std::uint64_t high, std::uint64_t low) {
        std::array<std::uint64_t, 2> words{high, low};
        if constexpr (std::endian::native == std::endian::little) {
            for (auto& w : words) w = __builtin_bswap64(w);
        }
        return Uuid(std::bit_cast<Bytes>(words));
    }

    // Byte by byte, as the canonical texts compare; done on the halves, which is cheaper.
    constexpr std::strong_ordering operator<=>(const Uuid& other) const { return halves() <=> other.halves(); }
    constexpr bool operator==(const Uuid& other) const { return halves() == other.halves(); }

private:
    Bytes bytes_{};
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::Uuid> {
    std::size_t operator()(const tinkertent::Uuid& u) const noexcept {
        const auto [a, b] = u.halves();
        return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
