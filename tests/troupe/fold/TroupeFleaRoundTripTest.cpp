// A flea survives each way it takes through the troupe: a roster flea turned into the events it
// writes, those read back as the log holds them and folded, and the folded record turned back into
// a roster flea; and a folded record the other way round. What a way does not carry comes back
// empty; every other field (one added later included) must come back as it went.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "FoldTestSupport.h"
#include "flea/CustomFlea.h"
#include "troupe/model/TroupeFleaConversions.h"

namespace tinkertent {
namespace {

using namespace foldtest;
namespace conv = TroupeFleaConversions;

// Every field set to something other than its default (nodes in the order the troupe keeps them).
CustomFlea everyRosterField() {
    return CustomFlea{.id = fleaId(7),
                      .name = "Zing",
                      .bodyColorIndex = 4,
                      .hatKind = "fez",
                      .discoveredAct = "high_wire",
                      .createdAt = at(-3600),
                      .customTraits = {"bold", "socialDuet"},
                      .voiceStyleRaw = "lyrical",
                      .voicePitchSemitones = -2.5,
                      .voiceTempo = 1.25,
                      .voiceTexture = 0.5,
                      .ambition = "to fly",
                      .superstitions = {"never on a Tuesday"},
                      .xp = 120,
                      .unlockedNodeIDs = {"a.first", "b.hotBreath"}};
}

TroupeFlea everyRecordField() {
    return TroupeFlea{.id = fleaId(8),
                      .name = "Pip",
                      .bodyColorIndex = 2,
                      .hatKind = "crown",
                      .discoveredAct = "cannon",
                      .currentActKey = "trapeze",
                      .currentActName = "Trapeze",
                      .actLineageLabel = "Second of the line",
                      .createdAt = at(-7200),
                      .traits = {"shy"},
                      .voiceStyle = "terse",
                      .voicePitchSemitones = 3,
                      .voiceTempo = 0.8,
                      .voiceTexture = 0.25,
                      .ambition = "to land",
                      .superstitions = {"left foot first"},
                      .xp = 45,
                      .unlockedNodeIds = {"c.spin"}};
}

TroupePayload legacyOf(const CustomFlea& f) {
    return TroupePayload::legacyStateSnapshot({.originPlatform = "linuxScript",
                                               .originVersion = "1.0",
                                               .fleas = {conv::legacyFlea(f)},
                                               .stats = std::nullopt,
                                               .milestonesEarned = {},
                                               .surpriseEventsFired = {},
                                               .portableSettings = {}});
}

// The events, one a second, read back from their log lines and folded.
TroupeFlea foldedRecord(const std::vector<TroupePayload>& payloads, const Uuid& id) {
    Log log;
    for (const auto& p : payloads) {
        const TroupeEvent& written = log.add(static_cast<double>(log.nextId), p);
        auto read = decodeJson<TroupeEvent>(writeJson(written.toJson()).value());
        EXPECT_TRUE(read.ok());
        if (read.ok()) log.events.back() = read.value();
    }
    const TroupeSnapshot snapshot = log.folded();
    EXPECT_TRUE(snapshot.fleas.contains(id));
    return snapshot.fleas.contains(id) ? snapshot.fleas.at(id) : TroupeFlea{};
}

void forgetInnerLife(CustomFlea& f) {
    f.ambition.reset();
    f.superstitions.clear();
}
void forgetVoice(CustomFlea& f) {
    f.voiceStyleRaw.reset();
    f.voicePitchSemitones = 0;
    f.voiceTempo = 1;
    f.voiceTexture = 1;
}
void forgetProgress(CustomFlea& f) {
    f.xp = 0;
    f.unlockedNodeIDs.clear();
}

TEST(TroupeFleaRoundTrip, ARosterFleaComesBackFromTheTroupeWithWhatItsEventsCarry) {
    struct Row {
        const char* what;
        std::function<std::vector<TroupePayload>(const CustomFlea&)> events;
        std::function<void(CustomFlea&)> notCarried;
    };
    const Row rows[] = {
        {"created", [](const CustomFlea& f) { return std::vector{TroupePayload::fleaCreated(conv::createdBody(f))}; },
         [](CustomFlea& f) {
             forgetInnerLife(f);
             forgetProgress(f);
         }},
        {"created, then its inner life",
         [](const CustomFlea& f) {
             return std::vector{TroupePayload::fleaCreated(conv::createdBody(f)),
                                TroupePayload::fleaRecustomized(conv::innerLifeBody(f, f.ambition))};
         },
         forgetProgress},
        {"legacy snapshot", [](const CustomFlea& f) { return std::vector{legacyOf(f)}; },
         [](CustomFlea& f) {
             forgetVoice(f);
             forgetInnerLife(f);
         }},
        {"legacy snapshot, then its inner life (a join)",
         [](const CustomFlea& f) {
             return std::vector{legacyOf(f), TroupePayload::fleaRecustomized(conv::innerLifeBody(f, f.ambition))};
         },
         [](CustomFlea&) {}},
    };
    const CustomFlea flea = everyRosterField();
    ASSERT_EQ(flea, flea.normalized());
    for (const auto& row : rows) {
        CustomFlea expected = flea;
        row.notCarried(expected);
        const CustomFlea back = conv::customFlea(foldedRecord(row.events(flea), flea.id));
        EXPECT_EQ(back.toJson().dump(), expected.toJson().dump()) << row.what;
        EXPECT_EQ(back, expected) << row.what;
    }
}

TEST(TroupeFleaRoundTrip, AFoldedRecordComesBackThroughTheRosterWithWhatTheRosterHolds) {
    struct Row {
        const char* what;
        std::function<std::vector<TroupePayload>(const CustomFlea&)> events;
        bool progressCarried;
    };
    const Row rows[] = {
        {"created, then its inner life",
         [](const CustomFlea& f) {
             return std::vector{TroupePayload::fleaCreated(conv::createdBody(f)),
                                TroupePayload::fleaRecustomized(conv::innerLifeBody(f, f.ambition))};
         },
         false},
        {"legacy snapshot, then its inner life (a join)",
         [](const CustomFlea& f) {
             return std::vector{legacyOf(f), TroupePayload::fleaRecustomized(conv::innerLifeBody(f, f.ambition))};
         },
         true},
    };
    const TroupeFlea record = everyRecordField();
    for (const auto& row : rows) {
        // The roster keeps no act of the troupe's, nor a tombstone.
        TroupeFlea expected = record;
        expected.currentActKey.reset();
        expected.currentActName.reset();
        expected.actLineageLabel.reset();
        if (!row.progressCarried) {
            expected.xp = 0;
            expected.unlockedNodeIds.clear();
        }
        const TroupeFlea back = foldedRecord(row.events(conv::customFlea(record)), record.id);
        EXPECT_EQ(back.toJson().dump(), expected.toJson().dump()) << row.what;
        EXPECT_EQ(back, expected) << row.what;
    }
}

// A created body with every field set, act fields included (which a roster flea lacks), starts a
// record holding each of them under the same key.
TEST(TroupeFleaRoundTrip, ACreatedBodyStartsARecordHoldingEachOfItsFields) {
    const TroupeFleaCreated body{.fleaId = fleaId(9),
                                 .name = "Fizz",
                                 .bodyColorIndex = 1,
                                 .hatKind = "bowler",
                                 .discoveredAct = "juggling",
                                 .currentActKey = "trapeze",
                                 .currentActName = "Trapeze",
                                 .actLineageLabel = "Third of the line",
                                 .createdAt = at(-60),
                                 .traits = {"bold"},
                                 .voiceStyle = "lyrical",
                                 .voicePitchSemitones = 1.5,
                                 .voiceTempo = 1.1,
                                 .voiceTexture = 0.75};
    const nlohmann::json record = foldedRecord({TroupePayload::fleaCreated(body)}, body.fleaId).toJson();
    nlohmann::json carried = body.toJson();
    ASSERT_EQ(carried.size(), 14u);  // every key present
    carried["id"] = carried["fleaId"];
    carried.erase("fleaId");
    for (const auto& [key, value] : carried.items()) {
        EXPECT_EQ(record.value(key, nlohmann::json()), value) << key;
    }
}

}  // namespace
}  // namespace tinkertent
