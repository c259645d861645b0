#pragma once
// A troupe log shaped like a real one, for the benchmarks that load one: the store bench and the
// whole program's start over a long log (troupe_log_writer).

#include <random>
#include <string>
#include <vector>

#include "troupe/store/TroupeStore.h"

namespace tinkertent::bench {

inline const Date kRealisticLogStart = *parseISO8601("2025-01-01T00:00:00Z");

// A log shaped like a real one: a few fleas, mostly experience, with sessions, unlocks,
// messages, milestones and edits among them, spread over months.
inline void writeRealisticLog(TroupeStore& store, int count) {
    std::mt19937_64 rng(42);
    std::vector<Uuid> fleas;
    double t = 0;
    for (int i = 0; i < count; ++i) {
        t += 10.0;  // 1,000,000 events over about four months
        const Date ts = kRealisticLogStart + t;
        const auto roll = rng() % 1000;
        if (fleas.size() < 10 && (fleas.empty() || roll < 2)) {
            const Uuid id = Uuid::random();
            fleas.push_back(id);
            (void)store.appendKind(TroupeFleaCreated{.fleaId = id,
                                                     .name = "Flea " + std::to_string(fleas.size()),
                                                     .bodyColorIndex = 2,
                                                     .hatKind = "crown",
                                                     .discoveredAct = "cannon",
                                                     .createdAt = ts,
                                                     .traits = {"social_duet"},
                                                     .voiceStyle = "terse",
                                                     .voicePitchSemitones = 1.0,
                                                     .voiceTempo = 1.0,
                                                     .voiceTexture = 1.0},
                                   ts);
            continue;
        }
        const Uuid& flea = fleas[rng() % fleas.size()];
        if (roll < 700) {
            (void)store.appendKind(TroupePayload::xpEarned(flea, 1, TroupeXPSource::practice), ts);
        } else if (roll < 900) {
            (void)store.appendKind(TroupePayload::xpEarned(std::nullopt, 1, TroupeXPSource::click), ts);
        } else if (roll < 930) {
            (void)store.appendKind(TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, "desk"), ts);
        } else if (roll < 960) {
            (void)store.appendKind(TroupePayload::deviceSessionEnd(3600), ts);
        } else if (roll < 975) {
            (void)store.appendKind(TroupePayload::nodeUnlocked(flea, "cannon", "node" + std::to_string(roll), 5), ts);
        } else if (roll < 990) {
            (void)store.appendKind(TroupePayload::fleaMessageFromUser(
                                       TroupeFleaMessageFromUser(flea, "How was the show tonight?", Uuid::random())),
                                   ts);
        } else if (roll < 995) {
            (void)store.appendKind(TroupePayload::milestoneEarned("milestone_" + std::to_string(roll)), ts);
        } else {
            (void)store.appendKind(TroupeFleaRecustomized{.fleaId = flea, .hatKind = "fez"}, ts);
        }
    }
    (void)store.flush();
}

}  // namespace tinkertent::bench
