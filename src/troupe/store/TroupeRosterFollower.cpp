#include "TroupeRosterFollower.h"

#include <algorithm>

#include "platform/foundation/Saturating.h"
#include "troupe/model/TroupeFleaConversions.h"

namespace tinkertent {
namespace {

template <class Field, class Value>
void takeIfChanged(Field& field, const Value& before, const Value& after) {
    if (!(before == after)) field = after;
}

template <class Field>
void takeIfChanged(Field& field, const std::optional<double>& before, const std::optional<double>& after) {
    if (before != after && after) field = *after;
}

// What changed between the two folded records but experience, passed on to the roster flea. True
// when anything moved.
bool passOn(CustomFlea& f, const TroupeFlea& b, const TroupeFlea& a) {
    const CustomFlea old = f;
    takeIfChanged(f.name, b.name, a.name);
    takeIfChanged(f.bodyColorIndex, b.bodyColorIndex, a.bodyColorIndex);
    takeIfChanged(f.hatKind, b.hatKind, a.hatKind);
    takeIfChanged(f.discoveredAct, b.discoveredAct, a.discoveredAct);
    takeIfChanged(f.createdAt, b.createdAt, a.createdAt);
    takeIfChanged(f.customTraits, b.traits, a.traits);
    takeIfChanged(f.voiceStyleRaw, b.voiceStyle, a.voiceStyle);
    takeIfChanged(f.voicePitchSemitones, b.voicePitchSemitones, a.voicePitchSemitones);
    takeIfChanged(f.voiceTempo, b.voiceTempo, a.voiceTempo);
    takeIfChanged(f.voiceTexture, b.voiceTexture, a.voiceTexture);
    takeIfChanged(f.ambition, b.ambition, a.ambition);
    takeIfChanged(f.superstitions, b.superstitions, a.superstitions);
    for (const std::string& node : a.unlockedNodeIds) {
        if (b.unlockedNodeIds.contains(node)) continue;
        if (std::find(f.unlockedNodeIDs.begin(), f.unlockedNodeIDs.end(), node) == f.unlockedNodeIDs.end()) {
            f.unlockedNodeIDs.push_back(node);
        }
    }
    // A node the troupe no longer holds (the log folded again in its own order) goes too.
    std::erase_if(f.unlockedNodeIDs, [&](const std::string& node) {
        return b.unlockedNodeIds.contains(node) && !a.unlockedNodeIds.contains(node);
    });
    const bool more = !(f == old);
    f = f.normalized();
    return more;
}

}  // namespace

TroupeRosterFollower::Followed TroupeRosterFollower::followed(const std::vector<CustomFlea>& roster,
                                                              const FleaRecords& before, const FleaRecords& after,
                                                              Experience experience) {
    Followed out{.roster = roster};
    for (const auto& [id, a] : after) {
        const auto was = before.find(id);
        const TroupeFlea* b = was == before.end() ? nullptr : &was->second;
        if (b != nullptr && *b == a) continue;
        auto held = std::find_if(out.roster.begin(), out.roster.end(), [&](const CustomFlea& f) { return f.id == id; });

        if (a.tombstoned) {
            // Deleted elsewhere: it leaves this roster too (a record tombstoned before stays unchanged).
            if (held == out.roster.end()) continue;
            std::erase_if(out.roster, [&](const CustomFlea& f) { return f.id == id; });
            out.changed = true;
            out.experienceOnly = false;
        } else if (b == nullptr || b->tombstoned) {
            // Appeared: made elsewhere. A flea this roster holds already keeps this computer's record.
            if (held != out.roster.end()) continue;
            out.roster.push_back(TroupeFleaConversions::customFlea(a));
            out.changed = true;
            out.experienceOnly = false;
        } else if (held != out.roster.end()) {
            // Changed elsewhere. A flea this computer removed is not brought back by it.
            if (passOn(*held, *b, a)) {
                out.changed = true;
                out.experienceOnly = false;
            }
        }
    }
    for (CustomFlea& f : out.roster) {
        const auto now = after.find(f.id);
        if (now == after.end() || now->second.tombstoned) continue;
        std::int64_t xp = now->second.xp;  // counted by the fold
        if (experience == Experience::moved) {
            // What the roster holds beyond the troupe stays; a flea that just appeared keeps its own.
            const auto was = before.find(f.id);
            if (was == before.end() || was->second.tombstoned) continue;
            xp = std::max<std::int64_t>(0, saturatingAdd(f.xp, saturatingSubtract(xp, was->second.xp)));
        }
        if (xp == f.xp) continue;
        f.xp = xp;
        out.changed = true;
    }
    return out;
}

TroupeRosterFollower::CaughtUp TroupeRosterFollower::caughtUp(const std::vector<CustomFlea>& roster,
                                                              const FleaRecords& troupe) {
    CaughtUp out{.followed = {.roster = roster}, .unlogged = {}};
    for (CustomFlea& f : out.followed.roster) {
        const auto it = troupe.find(f.id);
        if (it == troupe.end() || it->second.tombstoned || it->second.xp == f.xp) continue;
        if (f.xp > it->second.xp) {
            out.unlogged[f.id] = saturatingSubtract(f.xp, it->second.xp);
        } else {
            f.xp = it->second.xp;
            out.followed.changed = true;
        }
    }
    return out;
}

TroupeRosterFollower::TroupeRosterFollower(CustomFleaStore& roster, TroupeStore& troupe)
    : roster_(roster),
      troupe_(troupe),
      refolds_(troupe.addRefoldObserver([this](const FleaRecords& before) { follow(before); })) {}

TroupeRosterFollower::~TroupeRosterFollower() { troupe_.removeRefoldObserver(refolds_); }

void TroupeRosterFollower::catchUp() {
    CaughtUp next = caughtUp(roster_.fleas(), troupe_.snapshot().fleas);
    // Refused awards (the clock far off) are reported by the store; the roster keeps its own.
    for (const auto& [id, amount] : next.unlogged) {
        (void)troupe_.appendKind(TroupePayload::xpEarned(id, amount, TroupeXPSource::practice));
    }
    if (next.followed.changed) roster_.applyRemoteChange(std::move(next.followed.roster), true);
}

void TroupeRosterFollower::around(const std::function<void()>& change) {
    const FleaRecords before = troupe_.snapshot().fleas;
    change();
    follow(before);
}

void TroupeRosterFollower::follow(const FleaRecords& before) {
    const auto experience = roster_.mirrorsToTroupe() ? Experience::troupe : Experience::moved;
    Followed next = followed(roster_.fleas(), before, troupe_.snapshot().fleas, experience);
    if (next.changed) roster_.applyRemoteChange(std::move(next.roster), next.experienceOnly);
}

}  // namespace tinkertent
