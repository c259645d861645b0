#pragma once
// Hashing of plain records: the fields of a record are fed in order into one seed, so records that
// compare equal hash alike. Numbers that compare equal hash alike too (0.0 and -0.0), and an absent
// optional hashes apart from every present value.
//
//   std::size_t TroupeXPEarned::hash() const { return hashing::fields(fleaId, amount, source); }
//   TINKERTENT_STD_HASH(TroupeXPEarned)   // std::hash<T> through T::hash(), at global scope

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Date.h"
#include "Uuid.h"

namespace tinkertent::hashing {

inline void mix(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// Sequences hashed element by element in their order (a set and a map iterate in key order, so
// equal ones feed the same sequence).
template <class T>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<std::vector<T>> : std::true_type {};
template <class T>
struct IsSequence<std::set<T>> : std::true_type {};
template <class K, class V>
struct IsSequence<std::map<K, V>> : std::true_type {};

template <class T>
std::size_t value(const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::hash<T>{}(v + T(0));  // -0.0 + 0.0 is +0.0
    } else if constexpr (std::is_same_v<T, Date>) {
        return value(v.secondsSinceReference);
    } else if constexpr (std::is_enum_v<T>) {
        return std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (IsOptional<T>::value) {
        if (!v) return 0x5bd1e995u;
        std::size_t seed = 1;
        mix(seed, value(*v));
        return seed;
    } else if constexpr (IsPair<T>::value) {
        std::size_t seed = value(v.first);
        mix(seed, value(v.second));
        return seed;
    } else if constexpr (IsSequence<T>::value) {
        std::size_t seed = v.size();
        for (const auto& e : v) mix(seed, value(e));
        return seed;
    } else {
        return std::hash<T>{}(v);
    }
}

template <class... Ts>
std::size_t fields(const Ts&... vs) {
    std::size_t seed = 0;
    (mix(seed, value(vs)), ...);
    return seed;
}

}  // namespace tinkertent::hashing

#define TINKERTENT_STD_HASH(Type)                                                             \
    template <>                                                                               \
    struct std::hash<tinkertent::Type> {                                                      \
        std::size_t operator()(const tinkertent::Type& v) const noexcept { return v.hash(); } \
    };
