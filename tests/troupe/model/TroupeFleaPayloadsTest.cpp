// Flea bodies: voice clamps of the constructors, strict decoding, optional keys, exact bytes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeFleaPayloads.h"

namespace tinkertent {
namespace {

using namespace payloadtest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TroupeFleaCreated createdWithVoice(std::optional<double> pitch, std::optional<double> tempo,
                                   std::optional<double> texture) {
    return TroupeFleaCreated{.fleaId = uuid(kFlea),
                             .name = "Pip",
                             .bodyColorIndex = 2,
                             .hatKind = "tophat",
                             .discoveredAct = "tightrope",
                             .createdAt = date("2025-01-31T09:15:00Z"),
                             .traits = {"bold"},
                             .voiceStyle = "lyrical",
                             .voicePitchSemitones = pitch,
                             .voiceTempo = tempo,
                             .voiceTexture = texture}
        .normalized();
}

TEST(TroupeFleaPayloads, NormalizingClampsPresentVoiceNumbers) {
    struct Case {
        std::optional<double> pitch, tempo, texture;
        std::optional<double> wantPitch, wantTempo, wantTexture;
    };
    const Case cases[] = {
        {9.5, 0.5, -0.2, 7, 0.72, 0},
        {-12, 2, 1.5, -7, 1.38, 1},
        {kNaN, kNaN, kNaN, 7, 1.38, 1},
        {kInf, -kInf, kInf, 7, 0.72, 1},
        {-kInf, kInf, -kInf, -7, 1.38, 0},
        {3.25, 1.1, 0.4, 3.25, 1.1, 0.4},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto created = createdWithVoice(c.pitch, c.tempo, c.texture);
        EXPECT_EQ(created.voicePitchSemitones, c.wantPitch);
        EXPECT_EQ(created.voiceTempo, c.wantTempo);
        EXPECT_EQ(created.voiceTexture, c.wantTexture);
        const auto recustomized =
            TroupeFleaRecustomized{
                .fleaId = uuid(kFlea), .voicePitchSemitones = c.pitch, .voiceTempo = c.tempo, .voiceTexture = c.texture}
                .normalized();
        EXPECT_EQ(recustomized.voicePitchSemitones, c.wantPitch);
        EXPECT_EQ(recustomized.voiceTempo, c.wantTempo);
        EXPECT_EQ(recustomized.voiceTexture, c.wantTexture);
    }
    // Everything else is stored as given; traits default to the empty list.
    const auto plain = TroupeFleaCreated{
        .fleaId = uuid(kFlea),
        .bodyColorIndex = -1,
        .hatKind = "x",
        .discoveredAct = "y",
        .currentActKey = "k",
        .actLineageLabel = "lineage",
        .createdAt =
            Date{12.5}}.normalized();
    EXPECT_TRUE(plain.traits.empty());
    EXPECT_EQ(plain.name, "");
    EXPECT_EQ(plain.bodyColorIndex, -1);
    EXPECT_EQ(plain.currentActKey, "k");
    EXPECT_EQ(plain.actLineageLabel, "lineage");
    EXPECT_FALSE(plain.voiceStyle);
}

TEST(TroupeFleaPayloads, AbsentVoiceNumberLeavesNoKey) {
    EXPECT_EQ(encoded(createdWithVoice(9.5, std::nullopt, -0.2)),
              R"({"bodyColorIndex":2,"createdAt":"2025-01-31T09:15:00Z","discoveredAct":"tightrope",)"
              R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","hatKind":"tophat","name":"Pip","traits":["bold"],)"
              R"("voicePitchSemitones":7,"voiceStyle":"lyrical","voiceTexture":0})");
}

TEST(TroupeFleaPayloads, CreatedRoundTripsToTheSameBytes) {
    expectExactRoundTrip<TroupeFleaCreated>(
        R"({"actLineageLabel":"Second of the line","bodyColorIndex":3,"createdAt":"2024-12-24T18:00:05Z",)"
        R"("currentActKey":"trapeze","currentActName":"Trapeze \/ Flying","discoveredAct":"tightrope",)"
        R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","hatKind":"bowler","name":"Zing ✨",)"
        R"("traits":["ambitionCurious","socialDuet"],"voicePitchSemitones":-2.5,"voiceStyle":"theatrical",)"
        R"("voiceTempo":1.05,"voiceTexture":0.3})");
}

TEST(TroupeFleaPayloads, DecodingKeepsNumbersAsWrittenAndReadsNullOptionalsAsAbsent) {
    const auto created = decoded<TroupeFleaCreated>(
        R"({"fleaId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","name":"","bodyColorIndex":-1,"hatKind":"?",)"
        R"("discoveredAct":"nowhere","currentActKey":null,"createdAt":"2025-01-31T09:15:00Z","traits":[],)"
        R"("voicePitchSemitones":12,"voiceTempo":0.1,"voiceTexture":null,"unknown":{"x":1}})");
    EXPECT_EQ(created.fleaId, uuid(kFlea));
    EXPECT_EQ(created.voicePitchSemitones, 12);
    EXPECT_EQ(created.voiceTempo, 0.1);
    EXPECT_FALSE(created.voiceTexture);
    EXPECT_FALSE(created.currentActKey);
    EXPECT_EQ(encoded(created),
              R"({"bodyColorIndex":-1,"createdAt":"2025-01-31T09:15:00Z","discoveredAct":"nowhere",)"
              R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","hatKind":"?","name":"","traits":[],)"
              R"("voicePitchSemitones":12,"voiceTempo":0.1})");

    const auto recustomized = decoded<TroupeFleaRecustomized>(
        R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","voicePitchSemitones":12,"traits":[],"ambition":null})");
    EXPECT_EQ(recustomized.voicePitchSemitones, 12);
    ASSERT_TRUE(recustomized.traits);
    EXPECT_TRUE(recustomized.traits->empty());  // an empty list is a value
    EXPECT_FALSE(recustomized.superstitions);
    EXPECT_FALSE(recustomized.ambition);
}

TEST(TroupeFleaPayloads, RecustomizedWithOnlyAFleaIdIsOneKey) {
    const TroupeFleaRecustomized onlyId(uuid(kFlea));
    EXPECT_EQ(encoded(onlyId), R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})");
    EXPECT_EQ(decoded<TroupeFleaRecustomized>(encoded(onlyId)), onlyId);

    expectExactRoundTrip<TroupeFleaRecustomized>(
        R"({"actLineageLabel":"l","ambition":"Fly higher","bodyColorIndex":0,"currentActKey":"cannon",)"
        R"("currentActName":"Cannon","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","hatKind":"crown",)"
        R"("superstitions":["Never on Tuesdays"],"traits":[],"voicePitchSemitones":7,"voiceStyle":"terse",)"
        R"("voiceTempo":0.72,"voiceTexture":1})");
}

TEST(TroupeFleaPayloads, CreatedRejectsMalformedRequiredAndOptionalKeys) {
    const std::string id = R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF")";
    const std::string rest = R"("bodyColorIndex":1,"hatKind":"h","discoveredAct":"a")";
    const std::string when = R"("createdAt":"2025-01-31T09:15:00Z")";
    const std::string traits = R"("traits":["a"])";
    const std::string name = R"("name":"n")";
    auto body = [&](std::string extra) { return "{" + extra + "}"; };
    expectRejections<TroupeFleaCreated>({
        {body(name + "," + rest + "," + when + "," + traits), "fleaId"},
        {body(R"("fleaId":"6F9619FF8B86D011B42D00C04FC964FF",)" + name + "," + rest + "," + when + "," + traits),
         "fleaId"},
        {body(id + R"(,"name":null,)" + rest + "," + when + "," + traits), "name"},
        {body(id + R"(,"name":7,)" + rest + "," + when + "," + traits), "name"},
        {body(id + "," + name + R"(,"bodyColorIndex":1.5,"hatKind":"h","discoveredAct":"a",)" + when + "," + traits),
         "bodyColorIndex"},
        {body(id + "," + name + R"(,"bodyColorIndex":"1","hatKind":"h","discoveredAct":"a",)" + when + "," + traits),
         "bodyColorIndex"},
        {body(id + "," + name + "," + rest + "," + traits), "createdAt"},
        {body(id + "," + name + "," + rest + R"(,"createdAt":"2025-01-31T09:15:00.5Z",)" + traits), "createdAt"},
        {body(id + "," + name + "," + rest + R"(,"createdAt":"2025-01-31T09:15:00",)" + traits), "createdAt"},
        {body(id + "," + name + "," + rest + R"(,"createdAt":760000000,)" + traits), "createdAt"},
        {body(id + "," + name + "," + rest + "," + when), "traits"},
        {body(id + "," + name + "," + rest + "," + when + R"(,"traits":null)"), "traits"},
        {body(id + "," + name + "," + rest + "," + when + R"(,"traits":["a",3])"), "traits[1]"},
        {body(id + "," + name + "," + rest + "," + when + "," + traits + R"(,"currentActKey":5)"), "currentActKey"},
        {body(id + "," + name + "," + rest + "," + when + "," + traits + R"(,"voiceTempo":"fast")"), "voiceTempo"},
    });
    EXPECT_FALSE(decodeJson<TroupeFleaCreated>("[]").ok());
}

TEST(TroupeFleaPayloads, SmallBodiesDecodeStrictlyAndRoundTrip) {
    expectExactRoundTrip<TroupeFleaRenamed>(R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","newName":""})");
    expectExactRoundTrip<TroupeFleaDeleted>(R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})");
    expectExactRoundTrip<TroupeActAssigned>(R"({"actKey":"juggling","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})");
    expectRejections<TroupeFleaRenamed>({
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})", "newName"},
        {R"({"fleaId":null,"newName":"x"})", "fleaId"},
    });
    expectRejections<TroupeFleaDeleted>({{R"({"newName":"x"})", "fleaId"}, {R"({"fleaId":42})", "fleaId"}});
    expectRejections<TroupeActAssigned>({
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","actKey":["a"]})", "actKey"},
        {R"({"actKey":"a","fleaId":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})", "fleaId"},
    });
    // A recustomized body's optional key of the wrong type fails the body.
    expectRejections<TroupeFleaRecustomized>({
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","superstitions":"none"})", "superstitions"},
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","bodyColorIndex":true})", "bodyColorIndex"},
        {R"({"hatKind":"x"})", "fleaId"},
    });
}

TEST(TroupeFleaPayloads, EqualBodiesHashAlike) {
    const auto a = createdWithVoice(0.0, 1, 1);
    const auto b = createdWithVoice(-0.0, 1, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<TroupeFleaCreated>{}(a), std::hash<TroupeFleaCreated>{}(b));
    EXPECT_NE(a, createdWithVoice(std::nullopt, 1, 1));
    const TroupeFleaRecustomized none(uuid(kFlea));
    const TroupeFleaRecustomized emptyTraits(uuid(kFlea), std::nullopt, std::nullopt, std::vector<std::string>{});
    EXPECT_NE(none, emptyTraits);
    EXPECT_EQ(std::hash<TroupeFleaRecustomized>{}(none),
              std::hash<TroupeFleaRecustomized>{}(TroupeFleaRecustomized{.fleaId = uuid(kFlea)}));
}

}  // namespace
}  // namespace tinkertent
