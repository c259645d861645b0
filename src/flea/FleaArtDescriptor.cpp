#include "FleaArtDescriptor.h"

#include "platform/foundation/Hashing.h"

namespace tinkertent {

ColorTriple resolveFleaArtFill(std::string_view reference, const FleaArtDescriptor& descriptor) {
    if (reference.starts_with('#')) return ColorTriple::fromHex(reference).value_or(ColorTriple::neutralAccent);
    if (reference == "body") return descriptor.bodyColor;
    if (reference == "head") return descriptor.headColor;
    if (reference == "signature") return descriptor.auraColor;
    if (reference == "shadow") return ColorTriple::black;
    return ColorTriple::neutralAccent;  // "accent" and anything unknown
}

}  // namespace tinkertent

std::size_t std::hash<tinkertent::FleaArtDescriptor>::operator()(
    const tinkertent::FleaArtDescriptor& d) const noexcept {
    return tinkertent::hashing::fields(d.fleaID, d.name, d.bodyColor, d.headColor, d.auraColor, d.hat, d.hasSignature,
                                       d.artVersion);
}
