// Folding is independent of the order the log arrives in: every shuffle of a realistic log (fleas,
// experience, messages, letters, anchors, sessions, a checkpoint, repeated events) folds to the
// same snapshot, the one that applying the log event by event in canonical order gives.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <set>

#include "FoldTestSupport.h"

namespace tinkertent {
namespace {

using namespace foldtest;

class LogMaker {
public:
    explicit LogMaker(std::uint64_t seed) : rng_(seed) {}

    std::vector<TroupeEvent> make(int count) {
        Log log;
        for (std::uint64_t f = 1; f <= kFleas; ++f) log.add(pick(50), created(f, "Flea " + std::to_string(f)));
        while (log.events.size() < static_cast<std::size_t>(count)) {
            const double t = pick(300);  // whole seconds, so many events share a time
            log.add(t, payload(t), deviceId(1 + pick(3)));
        }
        // One checkpoint, an event from a newer schema, and repeats: exact copies, and copies of an
        // id at a later time (only the earlier is applied).
        log.add(150, TroupePayload::checkpoint(TroupeCheckpointPayload(checkpointed(), at(150))));
        for (std::uint64_t id : {4u, 6u}) {  // one already in the checkpoint's conversation, one new
            log.add(160, TroupePayload::fleaMessageFromUser(
                             TroupeFleaMessageFromUser(fleaId(2), messageId(id), "after", std::nullopt)));
        }
        log.events.push_back(event(eventId(100000), 10, TroupePayload::milestoneEarned("future"), deviceId(1), 2));
        const std::size_t original = log.events.size();
        for (std::size_t i = 0; i < original / 10; ++i) log.events.push_back(log.events[pick(original)]);
        for (std::size_t i = 0; i < original / 20; ++i) {
            const auto& e = log.events[pick(original)];
            log.events.push_back(TroupeEvent{e.id, TroupeEventKind::milestoneEarned,
                                             TroupePayload::milestoneEarned("late copy"),
                                             e.ts + 1 + static_cast<double>(pick(50)), e.deviceId, 1});
        }
        return log.events;
    }

private:
    static constexpr std::uint64_t kFleas = 8;

    std::uint64_t pick(std::uint64_t n) { return rng_() % n; }
    Uuid someFlea() { return fleaId(1 + pick(kFleas)); }
    std::string someOf(std::initializer_list<const char*> words) { return *(words.begin() + pick(words.size())); }

    TroupeSnapshot checkpointed() {
        TroupeSnapshot s;
        s.fleas.emplace(fleaId(1), TroupeFlea{.id = fleaId(1),
                                              .name = "Kept",
                                              .bodyColorIndex = 1,
                                              .hatKind = "fez",
                                              .discoveredAct = "cannon",
                                              .createdAt = at(0)});
        s.milestonesEarned = {"from-checkpoint"};
        s.eventCount = 77;
        // A conversation out of order, with message ids the log uses again after the checkpoint.
        const auto message = [](std::uint64_t id, double t) {
            return TroupeMessageEntry{messageId(id), TroupeMessageEntry::Speaker::user, "kept", at(t), std::nullopt,
                                      std::nullopt};
        };
        s.conversationsByFlea[fleaId(2)] = {message(3, 200), message(4, 100), message(5, 120)};
        return s;
    }

    TroupePayload payload(double t) {
        switch (pick(24)) {
            case 0:
            case 1:
            case 2: return xp(1 + pick(kFleas), 1 + static_cast<std::int64_t>(pick(20)));
            case 3: return xp(std::nullopt, static_cast<std::int64_t>(pick(5)));
            case 4: return TroupePayload::fleaRenamed(someFlea(), someOf({"Pip", "Zing", "Nova"}));
            case 5: {
                TroupeFleaRecustomized b(someFlea(), someOf({"fez", "crown"}));
                if (pick(2)) b.voiceTempo = 0.9;
                if (pick(2)) b.superstitions = std::vector<std::string>{someOf({"salt", "mirrors"})};
                return TroupePayload::fleaRecustomized(b);
            }
            case 6:
                return TroupePayload::nodeUnlocked(someFlea(), "cannon", someOf({"n1", "n2", "n3"}),
                                                   static_cast<std::int64_t>(pick(30)));
            case 7:
                return pick(6) ? TroupePayload::actAssigned(someFlea(), someOf({"cannon", "trapeze"}))
                               : TroupePayload::fleaDeleted(someFlea());
            case 8: return TroupePayload::cumulativeStatTick(TroupeCumulativeStat::keystrokes, 0.5 * pick(10));
            case 9:
                return pick(2) ? TroupePayload::milestoneEarned(someOf({"week", "month"}))
                               : TroupePayload::milestoneAcknowledged(someOf({"week", "month"}), deviceId(pick(3)));
            case 10: return TroupePayload::surpriseEventFired(someOf({"comet", "rain"}));
            case 11:
                return TroupePayload::settingChanged(someOf({"theme", "pinnedAct", "volume"}),
                                                     TroupeSettingValue::int_(static_cast<std::int64_t>(pick(3))));
            case 12:
                return TroupePayload::deviceSessionStart(
                    pick(2) ? TroupeDeviceKind::iPad : TroupeDeviceKind::linuxScript,
                    pick(2) ? std::optional<std::string>("desk") : std::nullopt);
            case 13: return TroupePayload::deviceSessionEnd(60);
            case 14:
            case 15:
                return TroupePayload::fleaMessageFromUser(
                    TroupeFleaMessageFromUser(someFlea(), messageId(pick(60)), "hi", std::nullopt));
            case 16:
                return TroupePayload::fleaMessageFromFlea(
                    TroupeFleaMessageFromFlea(someFlea(), messageId(pick(60)), "hello", std::nullopt,
                                              TroupeMessageSource::template_, std::nullopt));
            case 17:
                return TroupePayload::letterWritten(
                    TroupeLetterWritten(someFlea(), letterId(pick(15)), "Dear you", at(t - 100), at(t), std::nullopt));
            case 18:
                return pick(2) ? TroupePayload::letterRead(letterId(pick(15)))
                               : TroupePayload::letterAcknowledged(letterId(pick(15)), std::nullopt);
            case 19:
                return TroupePayload::anniversaryTriggered(
                    someFlea(), pick(2) ? TroupeAnniversaryKind::oneYear : TroupeAnniversaryKind::adoption, at(0));
            case 20:
                return TroupePayload::fleaSpatialAnchorSet(
                    {someFlea(), roomId(pick(2)), {static_cast<float>(pick(9))}, TroupeSpatialSurfaceKind::concavity});
            case 21: return TroupePayload::fleaSpatialAnchorCleared({someFlea(), roomId(pick(2))});
            case 22:
                return pick(2)
                           ? TroupePayload::spatialRoomRegistered(
                                 {roomId(pick(2)), someOf({"Den", "Study"}), {}, at(0)})
                           : TroupePayload::letterShared({letterId(pick(15)), someFlea(), someOf({"A", "B"}), "Dear"});
            default: {
                TroupeLegacyStateSnapshot l;
                l.fleas = {{fleaId(20 + pick(2)), "Old", 0, "cap", "cannon", at(0), {}, 5, {"n1"}}};
                l.surpriseEventsFired = {"comet"};
                return pick(2) ? TroupePayload::legacyStateSnapshot(l)
                               : TroupePayload::conversationStarted(someFlea(), messageId(0));
            }
        }
    }

    std::mt19937_64 rng_;
};

TEST(TroupeFoldProperty, EveryShuffleFoldsToTheSameSnapshot) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const auto events = LogMaker(seed).make(400);
        const auto expected = TroupeFold::fold(events);

        // The log is rich enough for order to matter, were the fold not canonical.
        EXPECT_FALSE(expected.conversationsByFlea.empty()) << seed;
        EXPECT_FALSE(expected.lettersByFlea.empty()) << seed;
        EXPECT_FALSE(expected.spatialAnchorsByFlea.empty()) << seed;
        EXPECT_FALSE(expected.devices.empty()) << seed;
        EXPECT_TRUE(expected.milestonesEarned.contains("from-checkpoint")) << seed;
        EXPECT_FALSE(expected.milestonesEarned.contains("future")) << seed;
        std::set<Uuid> ids;
        for (const auto& e : events) {
            if (e.schemaVersion <= troupeSchemaVersion) ids.insert(e.id);
        }
        EXPECT_EQ(expected.eventCount, static_cast<std::int64_t>(ids.size())) << seed;
        EXPECT_LT(ids.size(), events.size() - 1) << seed;

        // The fold's shortcuts (its sort, its repeat check, its conversation index) change nothing:
        // the same as applying the canonical order one event at a time.
        const auto canonical = TroupeFold::sorted(events);
        TroupeSnapshot stepwise;
        std::set<Uuid> seen;
        for (const auto& e : canonical) {
            if (e.schemaVersion <= troupeSchemaVersion && seen.insert(e.id).second) TroupeFold::apply(e, stepwise);
        }
        stepwise.eventCount = static_cast<std::int64_t>(seen.size());
        EXPECT_EQ(expected, stepwise) << seed;
        EXPECT_EQ(TroupeFold::fold(canonical), expected) << seed;
        std::mt19937_64 shuffler(seed * 1000);
        for (int round = 0; round < 10; ++round) {
            auto shuffled = events;
            std::shuffle(shuffled.begin(), shuffled.end(), shuffler);
            EXPECT_EQ(TroupeFold::sorted(shuffled), canonical) << seed << "/" << round;
            EXPECT_EQ(TroupeFold::fold(shuffled), expected) << seed << "/" << round;
            TroupeFold::sortInPlace(shuffled);
            EXPECT_EQ(shuffled, canonical) << seed << "/" << round;
        }
    }
}

}  // namespace
}  // namespace tinkertent
