#pragma once
// A 128-bit UUID: written in the canonical 8-4-4-4-12 hexadecimal form, read in either case.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

    constexpr auto operator<=>(const Uuid&) const = default;

private:
    Bytes bytes_{};
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::Uuid> {
    std::size_t operator()(const tinkertent::Uuid& u) const noexcept {
        std::uint64_t a = 0, b = 0;
        for (int i = 0; i < 8; ++i) a = (a << 8) | u.bytes()[i];
        for (int i = 8; i < 16; ++i) b = (b << 8) | u.bytes()[i];
        return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
