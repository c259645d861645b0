#include "CustomFleaTroupeMirror.h"

#include "platform/foundation/EnumNames.h"
#include "troupe/model/TroupeFleaConversions.h"

namespace tinkertent {
namespace {

TroupeXPSource sourceOf(CustomFleaXPSource s) {
    return s == CustomFleaXPSource::practice ? TroupeXPSource::practice : TroupeXPSource::click;
}

}  // namespace

TroupePayload CustomFleaTroupeMirror::eventFor(const CustomFleaChange& change) {
    return std::visit(
        [](const auto& c) -> TroupePayload {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, CustomFleaCreated>) {
                return TroupeFleaConversions::createdBody(c.flea);
            } else if constexpr (std::is_same_v<C, CustomFleaDeleted>) {
                return TroupePayload::fleaDeleted(c.fleaId);
            } else if constexpr (std::is_same_v<C, CustomFleaXPEarned>) {
                return TroupePayload::xpEarned(c.fleaId, c.amount, sourceOf(c.source));
            } else if constexpr (std::is_same_v<C, CustomFleaNodeUnlocked>) {
                return TroupePayload::nodeUnlocked(c.fleaId, c.actKey, c.nodeId, c.xpCost);
            } else {
                return TroupeFleaConversions::innerLifeBody(c.flea, c.ambition);
            }
        },
        change);
}

void CustomFleaTroupeMirror::connect(CustomFleaStore& fleas, std::function<TroupeStore&()> troupe) {
    fleas.setTroupeMirror([troupe = std::move(troupe)](const CustomFleaChange& change) {
        // Dropped: the roster has been saved already, and a refusal has been reported by the store.
        (void)troupe().appendKind(eventFor(change));
    });
}

std::size_t CustomFleaTroupeMirror::join(const std::vector<CustomFlea>& fleas, TroupeStore& troupe, bool allFleas) {
    TroupeLegacyStateSnapshot state{.originPlatform = std::string(enumName(troupe.deviceKind())),
                                    .originVersion = TT_PROGRAM_VERSION,
                                    .fleas = {},
                                    .stats = std::nullopt,
                                    .milestonesEarned = {},
                                    .surpriseEventsFired = {},
                                    .portableSettings = {}};
    std::vector<const CustomFlea*> unknown;
    for (const CustomFlea& f : fleas) {
        const bool known = troupe.snapshot().fleas.contains(f.id);
        if (known && !allFleas) continue;
        if (!known) unknown.push_back(&f);
        state.fleas.push_back(TroupeFleaConversions::legacyFlea(f));
    }
    if (state.fleas.empty()) return 0;
    const std::size_t carried = state.fleas.size();
    const auto joined = troupe.appendKind(TroupePayload::legacyStateSnapshot(std::move(state)));
    if (!joined) return 0;  // refused and reported by the store
    // After the legacy event in the fold's order, which goes by time first; the log keeps whole
    // seconds.
    const Date later = joined->ts + 1;
    for (const CustomFlea* f : unknown) {
        (void)troupe.appendKind(eventFor(CustomFleaRecustomized{*f, f->normalizedAmbition()}), later);
    }
    return carried;
}

}  // namespace tinkertent
