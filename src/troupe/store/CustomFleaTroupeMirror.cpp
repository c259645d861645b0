#include "CustomFleaTroupeMirror.h"

namespace tinkertent {
namespace {

TroupeXPSource sourceOf(CustomFleaXPSource s) {
    return s == CustomFleaXPSource::practice ? TroupeXPSource::practice : TroupeXPSource::click;
}

}  // namespace

std::pair<TroupeEventKind, TroupePayload> CustomFleaTroupeMirror::eventFor(const CustomFleaChange& change) {
    return std::visit(
        [](const auto& c) -> std::pair<TroupeEventKind, TroupePayload> {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, CustomFleaCreated>) {
                const CustomFlea& f = c.flea;
                // The created event carries neither ambition, superstitions, experience nor nodes.
                return {TroupeEventKind::fleaCreated,
                        TroupePayload::fleaCreated(TroupeFleaCreated(
                            f.id, f.name, f.bodyColorIndex, f.hatKind, f.discoveredAct, std::nullopt, std::nullopt,
                            std::nullopt, f.createdAt, f.customTraits, f.voiceStyleRaw, f.voicePitchSemitones,
                            f.voiceTempo, f.voiceTexture))};
            } else if constexpr (std::is_same_v<C, CustomFleaDeleted>) {
                return {TroupeEventKind::fleaDeleted, TroupePayload::fleaDeleted(c.fleaId)};
            } else if constexpr (std::is_same_v<C, CustomFleaXPEarned>) {
                return {TroupeEventKind::xpEarned, TroupePayload::xpEarned(c.fleaId, c.amount, sourceOf(c.source))};
            } else if constexpr (std::is_same_v<C, CustomFleaNodeUnlocked>) {
                return {TroupeEventKind::nodeUnlocked,
                        TroupePayload::nodeUnlocked(c.fleaId, c.actKey, c.nodeId, c.xpCost)};
            } else {
                const CustomFlea& f = c.flea;
                return {TroupeEventKind::fleaRecustomized,
                        TroupePayload::fleaRecustomized(TroupeFleaRecustomized(
                            f.id, std::nullopt, std::nullopt, f.customTraits, f.voiceStyleRaw, f.voicePitchSemitones,
                            f.voiceTempo, f.voiceTexture, c.ambition, f.superstitions))};
            }
        },
        change);
}

void CustomFleaTroupeMirror::connect(CustomFleaStore& fleas, std::function<TroupeStore&()> troupe) {
    fleas.setTroupeMirror([troupe = std::move(troupe)](const CustomFleaChange& change) {
        auto [kind, payload] = eventFor(change);
        (void)troupe().appendKind(kind, std::move(payload));
    });
}

}  // namespace tinkertent
