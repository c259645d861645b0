#pragma once
// A flea's whole look from the data-driven art: its palette colours, its hat drawing and
// whether it carries a signature (one of the sixteen tier-3 nodes, two per act, unlocked).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "FleaArtDescriptor.h"
#include "FleaArtSpec.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

namespace FleaArtResolver {

struct Inputs {
    Uuid fleaID;
    std::string name;
    std::int64_t bodyColorIndex = 0;  // into the art's body palette, clamped
    std::string hatID;                // the id of its hat drawing
    std::vector<std::string> unlockedNodeIDs;
    std::optional<std::int64_t> artVersion;  // absent: the art data's own

    bool operator==(const Inputs&) const = default;
};

}  // namespace FleaArtResolver

// A record that knows a flea well enough to be resolved directly.
template <class T>
concept FleaArtInputProviding = requires(const T& source) {
    { source.artInputs() } -> std::convertible_to<FleaArtResolver::Inputs>;
};

namespace FleaArtResolver {

// "t.wireSwan", "t.wireDaredevil", "z.skyDancer", "z.skyThunder", "c.madBomber", "c.sharpshot",
// "s.titan", "s.sage", "u.ghost", "u.storm", "j.chaos", "j.flowMaster", "b.phoenix",
// "b.dragonBorn", "m.doomLoop", "m.paperHero".
const std::unordered_set<std::string>& tier3NodeIDs();

FleaArtDescriptor resolve(const Inputs& inputs, const FleaArtSpec& spec);

template <FleaArtInputProviding Source>
FleaArtDescriptor resolve(const Source& source, const FleaArtSpec& spec) {
    return resolve(static_cast<Inputs>(source.artInputs()), spec);
}

}  // namespace FleaArtResolver
}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaArtResolver::Inputs> {
    std::size_t operator()(const tinkertent::FleaArtResolver::Inputs& v) const noexcept;
};
