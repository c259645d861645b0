#pragma once
// What the colour roles of a drawing mean for one flea, and the resolution of a drawing's colour
// references ("#rrggbb", "#rgb" or a role) into colours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ColorTriple.h"
#include "FleaArtSpec.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaArtDescriptor {
    Uuid fleaID;            // a fresh random id when the drawing has no real flea
    std::string name;       // empty for a hat on the stage, "prop" for a stage prop
    ColorTriple bodyColor;  // "body"
    ColorTriple headColor;  // "head"
    ColorTriple auraColor;  // "signature"
    std::optional<FleaArtSpec::HatDefinition> hat;
    bool hasSignature = false;
    std::int64_t artVersion = 0;

    bool operator==(const FleaArtDescriptor&) const = default;
};

// A hex reference (beginning with "#") or one of the roles "body", "head", "signature", "shadow",
// "accent", compared exactly; a malformed hex colour or any other text gives the neutral accent.
ColorTriple resolveFleaArtFill(std::string_view reference, const FleaArtDescriptor& descriptor);

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaArtDescriptor> {
    std::size_t operator()(const tinkertent::FleaArtDescriptor& d) const noexcept;
};
