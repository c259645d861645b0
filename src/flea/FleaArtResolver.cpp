#include "FleaArtResolver.h"

#include <algorithm>

#include "platform/foundation/Hashing.h"

namespace tinkertent::FleaArtResolver {

const std::unordered_set<std::string>& tier3NodeIDs() {
    static const std::unordered_set<std::string> ids{
        "t.wireSwan", "t.wireDaredevil", "z.skyDancer", "z.skyThunder", "c.madBomber", "c.sharpshot",
        "s.titan",    "s.sage",          "u.ghost",     "u.storm",      "j.chaos",     "j.flowMaster",
        "b.phoenix",  "b.dragonBorn",    "m.doomLoop",  "m.paperHero",
    };
    return ids;
}

FleaArtDescriptor resolve(const Inputs& inputs, const FleaArtSpec& spec) {
    const FleaArtSpec::PaletteEntry entry = spec.palette(inputs.bodyColorIndex);
    const auto& ids = tier3NodeIDs();
    return FleaArtDescriptor{
        inputs.fleaID,
        inputs.name,
        ColorTriple::make(entry.bodyRGB, ColorTriple::black),
        ColorTriple::make(entry.headRGB, ColorTriple::black),
        ColorTriple::make(entry.auraRGB.value_or(spec.art.signatureHalo.rgb), ColorTriple::yellow),
        spec.hat(inputs.hatID),
        std::any_of(inputs.unlockedNodeIDs.begin(), inputs.unlockedNodeIDs.end(),
                    [&](const std::string& id) { return ids.contains(id); }),
        inputs.artVersion.value_or(spec.artSchemaVersion),
    };
}

}  // namespace tinkertent::FleaArtResolver

std::size_t std::hash<tinkertent::FleaArtResolver::Inputs>::operator()(
    const tinkertent::FleaArtResolver::Inputs& v) const noexcept {
    return tinkertent::hashing::fields(v.fleaID, v.name, v.bodyColorIndex, v.hatID, v.unlockedNodeIDs, v.artVersion);
}
