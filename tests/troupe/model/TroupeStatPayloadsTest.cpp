// Tally bodies: exact counter names, any number as delta, free-text ids, required keys.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeStatPayloads.h"

namespace tinkertent {
namespace {

using namespace payloadtest;

TEST(TroupeStatPayloads, TickReadsAnyNumberAsDeltaAndRoundTrips) {
    EXPECT_EQ(decoded<TroupeCumulativeStatTick>(R"({"stat":"hoursSeconds","delta":5})"),
              (TroupeCumulativeStatTick{TroupeCumulativeStat::hoursSeconds, 5.0}));
    EXPECT_EQ(decoded<TroupeCumulativeStatTick>(R"({"delta":-3,"stat":"combos","x":[1]})").delta, -3.0);
    expectExactRoundTrip<TroupeCumulativeStatTick>(R"({"delta":2.5,"stat":"mouseDistance"})");
    expectExactRoundTrip<TroupeCumulativeStatTick>(R"({"delta":0,"stat":"clicks"})");
    // 0 and -0 are equal and hash alike.
    const TroupeCumulativeStatTick zero{TroupeCumulativeStat::sessions, 0.0},
        minusZero{TroupeCumulativeStat::sessions, -0.0};
    EXPECT_EQ(zero, minusZero);
    EXPECT_EQ(std::hash<TroupeCumulativeStatTick>{}(zero), std::hash<TroupeCumulativeStatTick>{}(minusZero));
    // A non-finite delta cannot be written.
    EXPECT_FALSE(
        writeJson((TroupeCumulativeStatTick{TroupeCumulativeStat::keystrokes, std::numeric_limits<double>::infinity()})
                      .toJson())
            .ok());
}

TEST(TroupeStatPayloads, RejectsMalformedKeys) {
    expectRejections<TroupeCumulativeStatTick>({
        {R"({"stat":"HoursSeconds","delta":1})", "stat"},
        {R"({"stat":"hours_seconds","delta":1})", "stat"},
        {R"({"stat":"mouse_distance","delta":1})", "stat"},
        {R"({"delta":1})", "stat"},
        {R"({"stat":"clicks","delta":"5"})", "delta"},
        {R"({"stat":"clicks"})", "delta"},
        {R"({"stat":"clicks","delta":null})", "delta"},
    });
    expectRejections<TroupeMilestoneEarned>({{R"({})", "milestoneId"}, {R"({"milestoneId":1})", "milestoneId"}});
    expectRejections<TroupeMilestoneAcknowledged>({
        {R"({"milestoneId":"m"})", "ackDeviceId"},
        {R"({"milestoneId":"m","ackDeviceId":"F47AC10B-58CC-4372-A567-0E02B2C3D47"})", "ackDeviceId"},
        {R"({"ackDeviceId":"F47AC10B-58CC-4372-A567-0E02B2C3D479","milestoneId":null})", "milestoneId"},
    });
    expectRejections<TroupeSurpriseEventFired>({{R"({"kind":"x"})", "eventKind"}});
}

TEST(TroupeStatPayloads, MilestoneAndSurpriseTextsAreCarriedUnchanged) {
    expectExactRoundTrip<TroupeMilestoneEarned>(R"({"milestoneId":""})");
    expectExactRoundTrip<TroupeSurpriseEventFired>(R"({"eventKind":"Comet Night"})");
    EXPECT_EQ(encoded(decoded<TroupeMilestoneAcknowledged>(
                  R"({"milestoneId":" first_thousand ","ackDeviceId":"f47ac10b-58cc-4372-a567-0e02b2c3d479"})")),
              R"({"ackDeviceId":"F47AC10B-58CC-4372-A567-0E02B2C3D479","milestoneId":" first_thousand "})");
    EXPECT_NE(TroupeSurpriseEventFired{"Comet"}, TroupeSurpriseEventFired{"comet"});
}

}  // namespace
}  // namespace tinkertent
