#pragma once
// Hash combining for the art records, whose equality compares doubles by value (so 0.0 and -0.0
// must hash alike) and tells an absent optional from every present value.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tinkertent::arthash {

inline void mix(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

inline void add(std::size_t& seed, double d) { mix(seed, std::hash<double>{}(d + 0.0)); }
inline void add(std::size_t& seed, bool b) { mix(seed, b ? 1u : 2u); }
inline void add(std::size_t& seed, long v) { mix(seed, std::hash<long>{}(v)); }
inline void add(std::size_t& seed, long long v) { mix(seed, std::hash<long long>{}(v)); }
inline void add(std::size_t& seed, const std::string& s) { mix(seed, std::hash<std::string>{}(s)); }
template <class T>
void add(std::size_t& seed, const T& value) {
    mix(seed, std::hash<T>{}(value));
}
template <class T>
void add(std::size_t& seed, const std::vector<T>& values) {
    mix(seed, values.size());
    for (const auto& v : values) add(seed, v);
}
template <class T>
void add(std::size_t& seed, const std::optional<T>& value) {
    if (value) {
        mix(seed, 1);
        add(seed, *value);
    } else {
        mix(seed, 0x5bd1e995);  // the marker of an absent value
    }
}

// One hash over all the given fields, in order.
template <class... Fields>
std::size_t of(const Fields&... fields) {
    std::size_t seed = 0;
    (add(seed, fields), ...);
    return seed;
}

}  // namespace tinkertent::arthash
