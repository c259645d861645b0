// The troupe event envelope and payload union: one event of every kind decoded and written back
// byte for byte, the strict rejections, and what decoding deliberately leaves alone.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeEvent.h"

namespace tinkertent {
namespace {

using payloadtest::uuid;

std::vector<std::string> fixtureLines() {
    const char* dir = std::getenv("TT_TEST_DATA");
    std::ifstream in(std::string(dir ? dir : ".") + "/fixtures/every_kind.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Result<TroupeEvent> decodeEvent(std::string_view json) { return decodeJson<TroupeEvent>(json); }

std::string encodeEvent(const TroupeEvent& e) {
    auto r = writeJson(e.toJson());
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : "";
}

const std::string kXp =
    R"({"deviceId":"5F0C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F","id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9",)"
    R"("kind":"xp_earned","payload":{"body":{"amount":3,"source":"practice"},"kind":"xp_earned"},)"
    R"("schemaVersion":1,"ts":"2025-01-31T09:15:00Z"})";

// kXp with the first occurrence of `from` replaced by `to`.
std::string xpWith(const std::string& from, const std::string& to) {
    std::string s = kXp;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    return s;
}

TEST(TroupeEvent, EveryKindRoundTripsByteForByte) {
    const auto lines = fixtureLines();
    ASSERT_EQ(lines.size(), 27u) << "fixture not found or incomplete";
    std::set<TroupeEventKind> kinds;
    for (const auto& line : lines) {
        auto event = decodeEvent(line);
        ASSERT_TRUE(event.ok()) << line << "\n" << event.error().message;
        EXPECT_EQ(encodeEvent(*event), line);
        kinds.insert(event->kind);

        auto again = decodeEvent(encodeEvent(*event));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, *event);
        EXPECT_EQ(std::hash<TroupeEvent>{}(*again), std::hash<TroupeEvent>{}(*event));

        // A new event made of that payload takes the kind the fixture's envelope names.
        const auto made = TroupeEvent::make(
            {.id = event->id, .payload = event->payload, .ts = event->ts, .deviceId = event->deviceId});
        EXPECT_EQ(made, *event) << line;
    }
    EXPECT_EQ(kinds.size(), 27u);
    static_assert(troupeEventKindOf<TroupeXPEarned> == TroupeEventKind::xpEarned);
    static_assert(troupeEventKindOf<TroupeLetterShared> == TroupeEventKind::letterShared);
}

TEST(TroupeEvent, FixtureBodiesLandInTheirCases) {
    const auto lines = fixtureLines();
    ASSERT_EQ(lines.size(), 27u);
    auto payloadOf = [&](std::size_t i) { return decodeEvent(lines[i])->payload; };
    EXPECT_TRUE(payloadOf(0).get<TroupeFleaCreated>());
    EXPECT_FALSE(payloadOf(0).get<TroupeFleaRenamed>());
    EXPECT_EQ(payloadOf(4).get<TroupeXPEarned>()->fleaId, std::nullopt);
    EXPECT_TRUE(payloadOf(11).get<TroupeSettingChanged>()->value.isNull());

    const auto checkpoint = payloadOf(15);
    ASSERT_TRUE(checkpoint.get<TroupeCheckpointPayload>());
    const TroupeSnapshot& s = checkpoint.get<TroupeCheckpointPayload>()->snapshotBlob();
    EXPECT_EQ(s.fleas.size(), 2u);
    EXPECT_TRUE(s.fleas.at(uuid(payloadtest::kFlea)).tombstoned);
    EXPECT_EQ(s.relationshipsByFlea.at(uuid(payloadtest::kOther)).at(uuid(payloadtest::kFlea)), 3);
    EXPECT_EQ(s.portableSettings.at("idleStories"), TroupeSettingValue::int_(3));
    EXPECT_EQ(s.eventCount, 42);

    const auto legacy = payloadOf(14);
    EXPECT_EQ(legacy.get<TroupeLegacyStateSnapshot>()->portableSettings.at("theme"), TroupeSettingValue::int_(2));
}

TEST(TroupeEvent, StrictRejections) {
    payloadtest::expectRejections<TroupeEvent>({
        {xpWith(R"("schemaVersion":1,)", ""), "schemaVersion"},
        {xpWith(R"("deviceId":"5F0C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F",)", ""), "deviceId"},
        {xpWith(R"(,"ts":"2025-01-31T09:15:00Z")", ""), "ts"},
        {xpWith(R"("id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9")", R"("id":null)"), "id"},
        {xpWith(R"("kind":"xp_earned","payload")", R"("payload")"), "kind"},
        {xpWith(R"("kind":"xp_earned","payload")", R"("kind":"Xp_earned","payload")"), "kind"},
        {xpWith(R"("kind":"xp_earned","payload")", R"("kind":"xp-earned","payload")"), "kind"},
        {xpWith(R"("kind":"xp_earned","payload")", R"("kind":"xp_earned ","payload")"), "kind"},
        {xpWith(R"("schemaVersion":1)", R"("schemaVersion":1.5)"), "schemaVersion"},
        {xpWith(R"("schemaVersion":1)", R"("schemaVersion":"1")"), "schemaVersion"},
        {xpWith("09:15:00Z", "09:15:00.750Z"), "ts"},
        {xpWith("09:15:00Z", "09:15:00"), "ts"},
        {xpWith(R"("id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9")", R"("id":"0B1C2D3E4F504617-8293-A4B5C6D7E8F9")"),
         "id"},
        {xpWith(R"({"body":{"amount":3,"source":"practice"},"kind":"xp_earned"})", "[]"), "payload"},
        {xpWith(R"("body":{"amount":3,"source":"practice"},)", ""), "payload.body"},
        {xpWith(R"({"amount":3,"source":"practice"})", "null"), "payload.body"},
        {xpWith(R"(,"kind":"xp_earned"})", "}"), "payload.kind"},
        {xpWith(R"("kind":"xp_earned"})", R"("kind":"xp_spent"})"), "payload.kind"},
        {xpWith(R"("source":"practice")", R"("source":"Practice")"), "payload.body.source"},
        {xpWith(R"("amount":3,)", ""), "payload.body.amount"},
        {xpWith(R"("amount":3,)", R"("amount":3,"fleaId":"nope",)"), "payload.body.fleaId"},
    });
}

TEST(TroupeEvent, DecodingLeavesTheRestAlone) {
    // An unknown seventh key, keys in another order and lower-case UUIDs are all read.
    const std::string loose =
        R"({"schemaVersion":0,"extra":{"x":1},"ts":"2025-01-31T09:15:00Z","payload":{"note":1,"kind":"xp_earned",)"
        R"("body":{"source":"practice","amount":3,"fleaId":null}},"kind":"xp_earned",)"
        R"("deviceId":"5f0c3b4e-1d2a-4c3b-9e8f-7a6b5c4d3e2f","id":"0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9"})";
    auto event = decodeEvent(loose);
    ASSERT_TRUE(event.ok()) << event.error().message;
    EXPECT_EQ(encodeEvent(*event), xpWith(R"("schemaVersion":1)", R"("schemaVersion":0)"));

    EXPECT_EQ(decodeEvent(xpWith(R"("schemaVersion":1)", R"("schemaVersion":2)"))->schemaVersion, 2);

    // A kind that disagrees with the payload's case is kept as written.
    const std::string mismatched =
        R"({"deviceId":"5F0C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F","id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9",)"
        R"("kind":"flea_deleted","payload":{"body":{"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
        R"("newName":"Zed"},"kind":"flea_renamed"},"schemaVersion":1,"ts":"2025-01-31T09:15:00Z"})";
    auto m = decodeEvent(mismatched);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->kind, TroupeEventKind::fleaDeleted);
    EXPECT_EQ(m->payload, TroupePayload::fleaRenamed(uuid(payloadtest::kFlea), "Zed"));
    EXPECT_EQ(encodeEvent(*m), mismatched);

    // The payload's kind decides the body: a rename body under "flea_deleted" is a deletion.
    auto p = decodeJson<TroupePayload>(
        R"({"kind":"flea_deleted","body":{"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","newName":"Zed"}})");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(*p, TroupePayload::fleaDeleted(uuid(payloadtest::kFlea)));
}

TEST(TroupeEvent, TimeIsWrittenInWholeSeconds) {
    auto event = decodeEvent(kXp);
    ASSERT_TRUE(event.ok());
    TroupeEvent fine = *event;
    fine.ts = fine.ts + 0.75;
    EXPECT_EQ(encodeEvent(fine), kXp);
    EXPECT_NE(*decodeEvent(encodeEvent(fine)), fine);
    EXPECT_EQ(decodeEvent(encodeEvent(fine))->id, fine.id);
}

TEST(TroupeEvent, ALineIsWrittenOnlyWhenItReadsBackAlike) {
    // Numbers and dates at the edges of their text forms. Each event is either refused by the
    // writer, or its line, read the way the log reads it, gives the same event and the same bytes.
    const auto tick = [](double delta) {
        return TroupePayload::cumulativeStatTick(TroupeCumulativeStat::mouseDistance, delta);
    };
    const auto anniversary = [](Date at) {
        return TroupePayload::anniversaryTriggered(uuid(payloadtest::kFlea), TroupeAnniversaryKind::oneYear, at);
    };
    const Date year9999 = *parseISO8601("9999-12-31T23:59:59Z");
    const struct {
        TroupePayload payload;
        bool written;
    } cases[] = {
        {tick(9.876543210987654e19), true},
        {tick(-1e20), true},
        {tick(1e21), true},
        {tick(-0.0), true},
        {tick(1e-7), true},
        {anniversary(year9999), true},
        {anniversary(*parseISO8601("0000-01-01T00:00:00Z")), true},
        {anniversary(year9999 + 1), false},
        {anniversary(Date::fromReference(-1e12)), false},
        {anniversary(Date::fromReference(std::nan(""))), false},
    };
    JsonParser parser;
    for (const auto& c : cases) {
        const TroupeEvent event{uuid(payloadtest::kThird), c.payload.caseKind(),      c.payload,
                                Date::fromReference(0),    uuid(payloadtest::kOther), troupeSchemaVersion};
        const auto line = writeJson(event.toJson());
        ASSERT_EQ(line.ok(), c.written) << (line.ok() ? *line : line.error().message);
        if (!line.ok()) continue;
        std::string padded = *line + "\n";
        padded.append(kJsonPadding, '\0');
        const auto root = parser.parsePadded(padded.data(), line->size());
        ASSERT_TRUE(root.ok()) << *line;
        const auto back = decodeValue(*root, [](JsonValue v) { return TroupeEvent::fromJson(v); });
        ASSERT_TRUE(back.ok()) << *line << "\n" << back.error().message;
        EXPECT_EQ(*back, event) << *line;
        EXPECT_EQ(encodeEvent(*back), *line);
    }
}

TEST(TroupePayload, EqualityAndHashingFollowTheCase) {
    const auto earned = TroupePayload::milestoneEarned("first");
    const auto surprise = TroupePayload::surpriseEventFired("first");
    EXPECT_EQ(earned, TroupePayload::milestoneEarned("first"));
    EXPECT_EQ(std::hash<TroupePayload>{}(earned), std::hash<TroupePayload>{}(TroupePayload::milestoneEarned("first")));
    EXPECT_NE(earned, surprise);

    // Shared record bodies compare by value, not by identity.
    const TroupeFleaRecustomized body(uuid(payloadtest::kFlea), "fez");
    EXPECT_EQ(TroupePayload::fleaRecustomized(body), TroupePayload::fleaRecustomized(body));
    EXPECT_NE(TroupePayload::fleaRecustomized(body),
              TroupePayload::fleaRecustomized({.fleaId = uuid(payloadtest::kFlea), .hatKind = "cap"}));

    const auto milestone = TroupePayload::milestoneAcknowledged("first", uuid(payloadtest::kOther));
    EXPECT_EQ(milestone.get<TroupeMilestoneAcknowledged>()->ackDeviceId, uuid(payloadtest::kOther));
    const auto kindName = milestone.visit([](const auto& b) { return b.toJson().size(); });
    EXPECT_EQ(kindName, 2u);
}

TEST(TroupePayload, NonFiniteBodyCannotBeWritten) {
    const TroupeEvent event{
        uuid(payloadtest::kFlea),
        TroupeEventKind::cumulativeStatTick,
        TroupePayload::cumulativeStatTick(TroupeCumulativeStat::clicks, std::numeric_limits<double>::infinity()),
        Date::fromReference(0),
        uuid(payloadtest::kOther),
        troupeSchemaVersion};
    EXPECT_FALSE(writeJson(event.toJson()).ok());
    const auto xp = TroupePayload::xpEarned(std::nullopt, 5, TroupeXPSource::click);
    EXPECT_EQ(*writeJson(xp.toJson()), R"({"body":{"amount":5,"source":"click"},"kind":"xp_earned"})");
}

}  // namespace
}  // namespace tinkertent
