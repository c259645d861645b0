// The legacy state body with its nested records, and the checkpoint body carrying a whole snapshot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeCheckpointPayload.h"
#include "troupe/model/TroupeLegacyPayloads.h"

namespace tinkertent {
namespace {

using payloadtest::decoded;
using payloadtest::encoded;

const std::string kLegacy =
    R"({"fleas":[{"bodyColorIndex":-1,"createdAt":"2023-06-01T00:00:00Z","discoveredAct":"high_wire",)"
    R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","hatKind":"fez","name":"Pip","traits":["social_crowd"],)"
    R"("unlockedNodeIds":["n1","n1"],"xp":900}],"milestonesEarned":["first_flea"],"originPlatform":"macScript",)"
    R"("originVersion":"2.3.1","portableSettings":{"pinnedAct":"cannon","theme":null,"volume":0.8},)"
    R"("stats":{"clicks":10,"combos":1,"hoursSeconds":5400.5,"keystrokes":20,"mouseDistance":0,"sessions":3},)"
    R"("surpriseEventsFired":["comet","comet","rain"]})";

TEST(TroupeLegacyStateSnapshot, RoundTripsEveryFieldExactly) {
    payloadtest::expectExactRoundTrip<TroupeLegacyStateSnapshot>(kLegacy);
    const auto body = decoded<TroupeLegacyStateSnapshot>(kLegacy);
    ASSERT_EQ(body.fleas.size(), 1u);
    EXPECT_EQ(body.fleas[0].unlockedNodeIds, (std::vector<std::string>{"n1", "n1"}));  // repeats kept
    EXPECT_EQ(body.portableSettings.at("theme"), TroupeSettingValue::null());
    EXPECT_EQ(body.portableSettings.at("volume"), TroupeSettingValue::double_(0.8));  // every key carried
    EXPECT_EQ(body.surpriseEventsFired.size(), 3u);
    EXPECT_EQ(std::hash<TroupeLegacyStateSnapshot>{}(body),
              std::hash<TroupeLegacyStateSnapshot>{}(decoded<TroupeLegacyStateSnapshot>(encoded(body))));
}

TEST(TroupeLegacyStateSnapshot, AbsentStatsLeaveNoKey) {
    const char* minimal = R"({"fleas":[],"milestonesEarned":[],"originPlatform":"","originVersion":"",)"
                          R"("portableSettings":{},"surpriseEventsFired":[]})";
    payloadtest::expectExactRoundTrip<TroupeLegacyStateSnapshot>(minimal);
    const auto withNull = decoded<TroupeLegacyStateSnapshot>(
        R"({"fleas":[],"milestonesEarned":[],"originPlatform":"","originVersion":"","portableSettings":{},)"
        R"("stats":null,"surpriseEventsFired":[],"extra":1})");
    EXPECT_FALSE(withNull.stats);
    EXPECT_EQ(encoded(withNull), minimal);
}

TEST(TroupeLegacyStateSnapshot, RejectsAnyFailingPart) {
    auto without = [](const std::string& key) {
        std::string s = kLegacy;
        const auto at = s.find("\"" + key + "\":");
        s.replace(at, key.size() + 3, "\"x" + key + "\":");
        return s;
    };
    payloadtest::expectRejections<TroupeLegacyStateSnapshot>({
        {without("portableSettings"), "portableSettings"},  // the constructor's default does not apply
        {without("milestonesEarned"), "milestonesEarned"},
        {without("combos"), "stats.combos"},
        {without("unlockedNodeIds"), "fleas[0].unlockedNodeIds"},
        {without("createdAt"), "fleas[0].createdAt"},
        {R"({"fleas":[],"milestonesEarned":[],"originPlatform":"","originVersion":"",)"
         R"("portableSettings":{"theme":{"a":1}},"surpriseEventsFired":[]})",
         "portableSettings.theme"},
        {R"({"fleas":[],"milestonesEarned":[],"originPlatform":"","originVersion":"","portableSettings":{},)"
         R"("stats":{"clicks":1.5,"combos":1,"hoursSeconds":0,"keystrokes":0,"mouseDistance":0,"sessions":0},)"
         R"("surpriseEventsFired":[]})",
         "stats.clicks"},
    });
}

TEST(TroupeLegacyStatsBlob, ConstructorDefaultsToZeroAndNonFiniteFailsToWrite) {
    EXPECT_EQ(encoded(TroupeLegacyStatsBlob{}),
              R"({"clicks":0,"combos":0,"hoursSeconds":0,"keystrokes":0,"mouseDistance":0,"sessions":0})");
    TroupeLegacyStatsBlob bad;
    bad.mouseDistance = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(writeJson(bad.toJson()).ok());
}

TEST(TroupeCheckpointPayload, CarriesAWholeSnapshot) {
    TroupeSnapshot snapshot;
    const Uuid flea = payloadtest::uuid(payloadtest::kFlea);
    snapshot.fleas.emplace(flea, TroupeFlea{.id = flea,
                                            .name = "Pip",
                                            .bodyColorIndex = 1,
                                            .hatKind = "fez",
                                            .discoveredAct = "cannon",
                                            .createdAt = payloadtest::date("2025-01-01T00:00:00Z")});
    snapshot.relationshipsByFlea[flea][payloadtest::uuid(payloadtest::kOther)] = -4;
    snapshot.eventCount = 9;
    snapshot.lastEventTs = payloadtest::date("2025-01-02T00:00:00Z");
    const TroupeCheckpointPayload body(snapshot, payloadtest::date("2025-01-03T00:00:00Z"));

    auto back = decodeJson<TroupeCheckpointPayload>(encoded(body));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, body);
    EXPECT_EQ(back->snapshotBlob(), snapshot);
    EXPECT_EQ(back->snapshotBlob().relationshipsByFlea, snapshot.relationshipsByFlea);
    EXPECT_EQ(std::hash<TroupeCheckpointPayload>{}(*back), std::hash<TroupeCheckpointPayload>{}(body));
    EXPECT_EQ(encoded(*back), encoded(body));

    TroupeSnapshot other = snapshot;
    other.eventCount = 10;
    EXPECT_NE(TroupeCheckpointPayload(other, body.replacesEventsUpTo()), body);

    payloadtest::expectRejections<TroupeCheckpointPayload>({
        {R"({"replacesEventsUpTo":"2025-01-03T00:00:00Z"})", "snapshotBlob"},
        {R"({"snapshotBlob":{},"replacesEventsUpTo":"2025-01-03T00:00:00Z"})", "snapshotBlob.fleas"},
        {R"({"snapshotBlob":null,"replacesEventsUpTo":"2025-01-03T00:00:00Z"})", "snapshotBlob"},
    });
}

}  // namespace
}  // namespace tinkertent
