#pragma once
// The inner-life trait options offered for custom fleas, in three families.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tinkertent {

struct FleaTraitOption {
    std::string id;      // a trait identifier, e.g. "social_crowd"
    std::string label;   // shown to the user
    std::string family;  // "Ambition", "Luck" or "Company"
    bool operator==(const FleaTraitOption&) const = default;
};

namespace FleaInnerLifeOptions {

// The eight options in offering order.
const std::array<FleaTraitOption, 8>& traits();

// The families, in the order the options first name them: "Ambition", "Luck", "Company".
const std::vector<std::string>& families();

// The label of the option with exactly this id; for an unknown id, the id with every
// underscore turned into a space ("lucky_charm" reads "lucky charm").
std::string label(std::string_view traitID);

}  // namespace FleaInnerLifeOptions

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaTraitOption> {
    std::size_t operator()(const tinkertent::FleaTraitOption& o) const noexcept;
};
