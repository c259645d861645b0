#include "FleaInnerLifeOptions.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/Hashing.h"

namespace tinkertent {

const std::array<FleaTraitOption, 8>& FleaInnerLifeOptions::traits() {
    static const std::array<FleaTraitOption, 8> table{{
        {"ambition_curious", "Curious", "Ambition"},
        {"ambition_competitive", "Competitive", "Ambition"},
        {"ambition_mellow", "Mellow", "Ambition"},
        {"superstition_skeptic", "Skeptic", "Luck"},
        {"superstition_omenist", "Omenist", "Luck"},
        {"social_loner", "Loner", "Company"},
        {"social_duet", "Duet", "Company"},
        {"social_crowd", "Crowd-pleaser", "Company"},
    }};
    return table;
}

const std::vector<std::string>& FleaInnerLifeOptions::families() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& option : traits()) {
            if (std::find(out.begin(), out.end(), option.family) == out.end()) out.push_back(option.family);
        }
        return out;
    }();
    return names;
}

std::string FleaInnerLifeOptions::label(std::string_view traitID) {
    for (const auto& option : traits()) {
        if (option.id == traitID) return option.label;
    }
    std::string derived(traitID);
    std::replace(derived.begin(), derived.end(), '_', ' ');
    return derived;
}

}  // namespace tinkertent

std::size_t std::hash<tinkertent::FleaTraitOption>::operator()(const tinkertent::FleaTraitOption& o) const noexcept {
    return tinkertent::hashing::fields(o.id, o.label, o.family);
}
