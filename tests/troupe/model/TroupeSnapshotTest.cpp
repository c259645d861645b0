// The folded troupe snapshot: its JSON form in both date forms, order independence, the flea
// record's clamps and derived values, and the entry records.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {
namespace {

using payloadtest::decoded;
using payloadtest::encoded;
using payloadtest::uuid;

const std::string kEmpty =
    R"({"anniversariesSeen":[],"conversationsByFlea":[],"devices":[],"eventCount":0,"fleas":[],"lettersByFlea":[],)"
    R"("milestoneAcksByDevice":{},"milestonesEarned":[],"portableSettings":{},"relationshipsByFlea":[],)"
    R"("sharedLetters":{},"spatialAnchorsByFlea":[],"spatialRooms":[],)"
    R"("stats":{"clicks":0,"combos":0,"hoursSeconds":0,"keystrokes":0,"mouseDistance":0,"sessions":0},)"
    R"("surpriseEventsFired":{}})";

// kEmpty with `member` renamed, so that it is missing.
std::string emptyWithout(const std::string& member) {
    std::string s = kEmpty;
    s.replace(s.find("\"" + member + "\""), member.size() + 2, "\"_" + member + "\"");
    return s;
}

TroupeFlea flea(const char* id, const char* createdAt = "2025-01-01T00:00:00Z") {
    return TroupeFlea{.id = uuid(id),
                      .name = "Pip",
                      .bodyColorIndex = 1,
                      .hatKind = "fez",
                      .discoveredAct = "high_wire",
                      .createdAt = payloadtest::date(createdAt)};
}

TEST(TroupeSnapshot, EmptySnapshotHasItsExactForm) {
    EXPECT_EQ(encoded(TroupeSnapshot{}), kEmpty);
    EXPECT_EQ(decoded<TroupeSnapshot>(kEmpty), TroupeSnapshot{});
    std::string withExtras = kEmpty;
    withExtras.insert(1, R"("lastEventTs":null,"future":[1,2],)");
    EXPECT_EQ(decoded<TroupeSnapshot>(withExtras), TroupeSnapshot{});
}

TEST(TroupeSnapshot, EveryMemberButLastEventTsIsRequired) {
    std::vector<payloadtest::Rejection> cases;
    for (const char* m :
         {"fleas", "stats", "milestonesEarned", "milestoneAcksByDevice", "surpriseEventsFired", "portableSettings",
          "devices", "eventCount", "conversationsByFlea", "lettersByFlea", "anniversariesSeen", "relationshipsByFlea",
          "spatialAnchorsByFlea", "spatialRooms", "sharedLetters"}) {
        cases.push_back({emptyWithout(m), m});
    }
    std::string nullCount = kEmpty;
    nullCount.replace(nullCount.find("\"eventCount\":0"), 14, "\"eventCount\":null");
    cases.push_back({nullCount, "eventCount"});
    payloadtest::expectRejections<TroupeSnapshot>(cases);
}

TEST(TroupeSnapshot, UuidKeyedMapsAreFlatPairs) {
    const std::string a = payloadtest::kFlea, b = payloadtest::kOther;
    auto withFleas = [&](const std::string& fleas) {
        std::string s = kEmpty;
        s.replace(s.find("\"fleas\":[]"), 10, "\"fleas\":" + fleas);
        return s;
    };
    const std::string fleaA = encoded(flea(payloadtest::kFlea));
    std::string renamed = fleaA;
    renamed.replace(renamed.find("\"Pip\""), 5, "\"Zed\"");

    // The later of two equal keys wins; a lower-case key reads as the same UUID.
    std::string lower = a;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto s =
        decoded<TroupeSnapshot>(withFleas("[\"" + a + "\"," + fleaA + ",\"" + lower + "\"," + renamed + "]"));
    ASSERT_EQ(s.fleas.size(), 1u);
    EXPECT_EQ(s.fleas.at(uuid(payloadtest::kFlea)).name, "Zed");
    EXPECT_NE(encoded(s).find("\"fleas\":[\"" + a + "\","), std::string::npos);

    payloadtest::expectRejections<TroupeSnapshot>({
        {withFleas("[\"" + a + "\"]"), "fleas"},
        {withFleas("[\"" + a + "\"," + fleaA + ",\"" + b + "\"]"), "fleas"},
        {withFleas("[\"not-a-uuid\"," + fleaA + "]"), "fleas[0]"},
        {withFleas("[\"" + a + "\",{}]"), "fleas[1].id"},
        {withFleas("{}"), "fleas"},
    });
}

TEST(TroupeSnapshot, EqualWhateverTheOrderOfInsertion) {
    TroupeSnapshot one, two;
    for (const char* id : {payloadtest::kFlea, payloadtest::kOther, payloadtest::kThird})
        one.fleas.emplace(uuid(id), flea(id));
    for (const char* id : {payloadtest::kThird, payloadtest::kFlea, payloadtest::kOther})
        two.fleas.emplace(uuid(id), flea(id));
    one.milestonesEarned = {"b", "a"};
    two.milestonesEarned = {"a", "b"};
    one.milestoneAcksByDevice["m"] = {uuid(payloadtest::kOther), uuid(payloadtest::kFlea)};
    two.milestoneAcksByDevice["m"] = {uuid(payloadtest::kFlea), uuid(payloadtest::kOther)};
    EXPECT_EQ(one, two);
    EXPECT_EQ(std::hash<TroupeSnapshot>{}(one), std::hash<TroupeSnapshot>{}(two));
    EXPECT_EQ(encoded(one), encoded(two));

    // Repeated set elements collapse on reading.
    std::string repeated = kEmpty;
    repeated.replace(repeated.find("\"milestonesEarned\":[]"), 21, R"("milestonesEarned":["b","a","b"])");
    EXPECT_EQ(decoded<TroupeSnapshot>(repeated).milestonesEarned, (std::set<std::string>{"a", "b"}));
    two.eventCount = 1;
    EXPECT_NE(one, two);
}

TEST(TroupeSnapshot, DatesFollowTheCarryingForm) {
    TroupeSnapshot s;
    s.lastEventTs = Date::fromReference(760000000.75);
    s.fleas.emplace(uuid(payloadtest::kFlea), flea(payloadtest::kFlea));
    s.fleas.begin()->second.createdAt = Date::fromReference(12.5);

    const auto iso = writeJson(s.toJson());
    ASSERT_TRUE(iso.ok());
    EXPECT_NE(iso->find(R"("lastEventTs":"2025-01-31T07:06:40Z")"), std::string::npos) << *iso;
    EXPECT_NE(iso->find(R"("createdAt":"2001-01-01T00:00:12Z")"), std::string::npos);

    const auto seconds = writeJson(s.toJson(TroupeDateForm::referenceSeconds));
    ASSERT_TRUE(seconds.ok());
    EXPECT_NE(seconds->find(R"("lastEventTs":760000000.75)"), std::string::npos) << *seconds;
    EXPECT_NE(seconds->find(R"("createdAt":12.5)"), std::string::npos);
    auto back =
        decodeJson(*seconds, [](JsonValue v) { return TroupeSnapshot::fromJson(v, TroupeDateForm::referenceSeconds); });
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, s);  // fractions kept

    EXPECT_FALSE(decodeJson(*iso, [](JsonValue v) {
                     return TroupeSnapshot::fromJson(v, TroupeDateForm::referenceSeconds);
                 }).ok());
    EXPECT_FALSE(decodeJson<TroupeSnapshot>(*seconds).ok());
}

TEST(TroupeSnapshot, NonFiniteCounterFailsToWrite) {
    TroupeSnapshot s;
    s.stats.clicks = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(writeJson(s.toJson()).ok());
}

// ----- TroupeFlea -----------------------------------------------------------------------------------

TEST(TroupeFlea, DefaultsAndNormalizing) {
    const TroupeFlea plain = flea(payloadtest::kFlea);
    EXPECT_TRUE(plain.traits.empty());
    EXPECT_TRUE(plain.superstitions.empty());
    EXPECT_EQ(plain.xp, 0);
    EXPECT_TRUE(plain.unlockedNodeIds.empty());
    EXPECT_FALSE(plain.tombstoned);
    EXPECT_FALSE(plain.voicePitchSemitones || plain.voiceTempo || plain.voiceTexture);

    struct Case {
        double pitch, tempo, texture;
        double pitchOut, tempoOut, textureOut;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {12, 0.5, -0.2, 7, 0.72, 0}, {-9, 2, 1.5, -7, 1.38, 1},      {3, 1.1, 0.4, 3, 1.1, 0.4},
        {nan, nan, nan, 7, 1.38, 1}, {-inf, inf, -inf, -7, 1.38, 0},
    };
    for (const auto& c : cases) {
        const auto f = TroupeFlea{.id = uuid(payloadtest::kFlea),
                                  .voicePitchSemitones = c.pitch,
                                  .voiceTempo = c.tempo,
                                  .voiceTexture = c.texture}
                           .normalized();
        EXPECT_EQ(f.voicePitchSemitones, c.pitchOut) << c.pitch;
        EXPECT_EQ(f.voiceTempo, c.tempoOut) << c.tempo;
        EXPECT_EQ(f.voiceTexture, c.textureOut) << c.texture;
    }
}

TEST(TroupeFlea, SpeechTuningClampsOnTheWayOut) {
    TroupeFlea f = flea(payloadtest::kFlea);
    EXPECT_EQ(f.speechTuning(), (FleaSpeechTuning{0, 1, 1}));
    std::string json = encoded(f);
    json.insert(1, R"("voiceTempo":2.0,)");
    f = decoded<TroupeFlea>(json);
    EXPECT_EQ(f.voiceTempo, 2.0);  // decoding does not clamp
    EXPECT_EQ(f.speechTuning(), (FleaSpeechTuning{0, 1.38, 1}));
}

TEST(TroupeFlea, DisplayActName) {
    struct Case {
        std::optional<std::string> currentActName;
        const char* discoveredAct;
        const char* shown;
    };
    const Case cases[] = {
        {std::nullopt, "high_wire", "High Wire"},
        {std::nullopt, "HIGH_WIRE", "High Wire"},
        {std::nullopt, "cannon", "Cannon"},
        {std::nullopt, "fire__breather", "Fire  Breather"},
        {"", "high_wire", ""},
        {"Trapeze", "cannon", "Trapeze"},
    };
    for (const auto& c : cases) {
        TroupeFlea f = flea(payloadtest::kFlea);
        f.discoveredAct = c.discoveredAct;
        f.currentActName = c.currentActName;
        f.currentActKey = "ignored_key";
        EXPECT_EQ(f.displayActName(), c.shown) << c.discoveredAct;
    }
}

TEST(TroupeFlea, JsonRequiresTheListsAndCounters) {
    const std::string full =
        R"({"actLineageLabel":"Aerialists","ambition":"Fly \/ soar","bodyColorIndex":-1,)"
        R"("createdAt":"2024-03-01T12:00:00Z","currentActKey":"trapeze","currentActName":"Trapeze",)"
        R"("discoveredAct":"high_wire","hatKind":"fez","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Pip",)"
        R"("superstitions":["salt"],"tombstoned":true,"traits":["a","b"],"unlockedNodeIds":["n1","n2"],)"
        R"("voicePitchSemitones":12,"voiceStyle":"lyrical","voiceTempo":0.9,"voiceTexture":0.25,"xp":-3})";
    payloadtest::expectExactRoundTrip<TroupeFlea>(full);
    EXPECT_EQ(decoded<TroupeFlea>(full).voicePitchSemitones, 12);

    const std::string minimal =
        R"({"bodyColorIndex":0,"createdAt":"2024-03-01T12:00:00Z","discoveredAct":"x","hatKind":"h",)"
        R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"","superstitions":[],"tombstoned":false,)"
        R"("traits":[],"unlockedNodeIds":[],"xp":0})";
    payloadtest::expectExactRoundTrip<TroupeFlea>(minimal);
    std::string nullAmbition = minimal;
    nullAmbition.insert(1, R"("ambition":null,"voiceTempo":null,)");
    EXPECT_EQ(decoded<TroupeFlea>(nullAmbition), decoded<TroupeFlea>(minimal));

    auto without = [&](const std::string& key) {
        std::string s = minimal;
        s.replace(s.find("\"" + key + "\""), key.size() + 2, "\"_" + key + "\"");
        return s;
    };
    std::string fractionalXp = minimal;
    fractionalXp.replace(fractionalXp.find("\"xp\":0"), 6, "\"xp\":1.5");
    payloadtest::expectRejections<TroupeFlea>({
        {without("xp"), "xp"},
        {without("traits"), "traits"},
        {without("unlockedNodeIds"), "unlockedNodeIds"},
        {without("tombstoned"), "tombstoned"},
        {fractionalXp, "xp"},
        {R"({"id":"6F9619FF"})", "id"},
    });

    std::string reordered = full;
    reordered.replace(reordered.find(R"(["n1","n2"])"), 11, R"(["n2","n1","n2"])");
    EXPECT_EQ(decoded<TroupeFlea>(reordered), decoded<TroupeFlea>(full));
}

// ----- entry records ---------------------------------------------------------------------------------

TEST(TroupeCumulativeStats, CountersStayFiniteSoTheSnapshotCanBeWritten) {
    constexpr double kMax = std::numeric_limits<double>::max();
    for (double huge : {kMax, std::numeric_limits<double>::infinity()}) {
        TroupeSnapshot s;
        s.stats.apply(TroupeCumulativeStat::mouseDistance, 1e308);
        s.stats.apply(TroupeCumulativeStat::mouseDistance, huge);
        s.stats.apply(TroupeCumulativeStat::mouseDistance, huge);
        s.stats.apply(TroupeCumulativeStat::clicks, 4);
        EXPECT_EQ(s.stats, (TroupeCumulativeStats{4, 0, 0, 0, kMax, 0})) << huge;
        EXPECT_TRUE(writeJson(s.toJson()).ok()) << huge;
    }
}

TEST(TroupeCumulativeStats, ApplyAddsOnlyNonNegativeDeltas) {
    TroupeCumulativeStats s;
    s.apply(TroupeCumulativeStat::hoursSeconds, -3);
    s.apply(TroupeCumulativeStat::hoursSeconds, std::numeric_limits<double>::quiet_NaN());
    s.apply(TroupeCumulativeStat::clicks, 0);
    EXPECT_EQ(s, TroupeCumulativeStats{});
    s.apply(TroupeCumulativeStat::hoursSeconds, 2.5);
    EXPECT_EQ(s, (TroupeCumulativeStats{0, 0, 0, 2.5, 0, 0}));
    for (auto stat : enumAllCases<TroupeCumulativeStat>()) s.apply(stat, 1);
    EXPECT_EQ(s, (TroupeCumulativeStats{1, 1, 1, 3.5, 1, 1}));

    EXPECT_EQ(decoded<TroupeCumulativeStats>(
                  R"({"clicks":12,"combos":0,"hoursSeconds":0,"keystrokes":0,"mouseDistance":0,"sessions":0})")
                  .clicks,
              12.0);
    payloadtest::expectRejections<TroupeCumulativeStats>({
        {R"({"clicks":12,"hoursSeconds":0,"keystrokes":0,"mouseDistance":0,"sessions":0})", "combos"},
    });
}

TEST(TroupeSnapshotEntries, RoundTripAndRejectOutOfTableStrings) {
    payloadtest::expectExactRoundTrip<TroupeDeviceSeen>(
        R"({"deviceId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","deviceKind":"AppleWatch","lastSeen":"2025-01-31T09:15:00Z"})");
    payloadtest::expectExactRoundTrip<TroupeMessageEntry>(
        R"({"body":"hi","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","speaker":"user","ts":"2025-01-31T09:15:00Z"})");
    payloadtest::expectExactRoundTrip<TroupeMessageEntry>(
        R"({"body":"","conversationId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
        R"("modelTier":"manual","speaker":"flea","ts":"2025-01-31T09:15:00Z"})");
    payloadtest::expectExactRoundTrip<TroupeAnniversaryEntry>(
        R"({"firstSeenAt":"2025-01-31T09:15:00Z","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"2y"})");
    payloadtest::expectExactRoundTrip<TroupeSpatialAnchorEntry>(
        R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("surfaceKind":"concavity","transform":[],"updatedAt":"2025-01-31T09:15:00Z"})");
    payloadtest::expectExactRoundTrip<TroupeSpatialAnchorEntry>(
        R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("surfaceKind":"other","transform":[0.1,-2,3.4028235e+38,1e-45],"updatedAt":"2025-01-31T09:15:00Z"})");
    payloadtest::expectExactRoundTrip<TroupeSpatialRoomEntry>(
        R"({"actKeysForRoom":["a","a"],"name":"","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("rotationDateUTC":"2025-01-01T00:00:00Z","updatedAt":"2025-01-31T09:15:00Z"})");
    payloadtest::expectExactRoundTrip<TroupeSharedLetterEntry>(
        R"({"bodyExcerpt":"Dear","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
        R"("letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","shareCode":"A\/1","sharedAt":"2025-01-31T09:15:00Z"})");

    payloadtest::expectRejections<TroupeDeviceSeen>({
        {R"({"deviceId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","deviceKind":"appleWatch","lastSeen":"2025-01-31T09:15:00Z"})",
         "deviceKind"},
        {R"({"deviceId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","deviceKind":"iPad","lastSeen":"2025-01-31T09:15:00.5Z"})",
         "lastSeen"},
    });
    payloadtest::expectRejections<TroupeMessageEntry>({
        {R"({"body":"hi","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","speaker":"User","ts":"2025-01-31T09:15:00Z"})",
         "speaker"},
        {R"({"body":"hi","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","modelTier":"Template","speaker":"flea","ts":"2025-01-31T09:15:00Z"})",
         "modelTier"},
    });
}

TEST(TroupeLetterEntry, ReadBySetIsRequiredAndCollapses) {
    const std::string head =
        R"({"body":"b","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","id":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("periodEnd":"2025-01-01T00:00:00Z","periodStart":"2025-02-01T00:00:00Z",)";
    const std::string tail = R"("writtenAt":"2025-01-31T09:15:00Z"})";
    payloadtest::expectExactRoundTrip<TroupeLetterEntry>(head + R"("readBy":[],)" + tail);
    payloadtest::expectExactRoundTrip<TroupeLetterEntry>(
        R"({"acknowledgedAt":"2025-02-02T00:00:00Z","anniversaryKind":"adoption",)" + head.substr(1) +
        R"("readBy":[],)" + tail);
    const std::string a = payloadtest::kFlea, b = payloadtest::kOther;
    const auto twice =
        decoded<TroupeLetterEntry>(head + R"("readBy":[")" + a + R"(",")" + b + R"(",")" + a + R"("],)" + tail);
    const auto reversed = decoded<TroupeLetterEntry>(head + R"("readBy":[")" + b + R"(",")" + a + R"("],)" + tail);
    EXPECT_EQ(twice.readBy.size(), 2u);
    EXPECT_EQ(twice, reversed);
    payloadtest::expectRejections<TroupeLetterEntry>({{head + tail, "readBy"}});
}

}  // namespace
}  // namespace tinkertent
