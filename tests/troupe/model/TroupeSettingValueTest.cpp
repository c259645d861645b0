// Setting values (their decode order and number forms) and the setting and session bodies.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeSettingPayloads.h"
#include "troupe/model/TroupeSettingValue.h"

namespace tinkertent {
namespace {

using payloadtest::decoded;
using payloadtest::encoded;
using V = TroupeSettingValue;

TEST(TroupeSettingValue, DecodesTheFirstFormThatFits) {
    struct Case {
        const char* json;
        V expected;
    };
    const Case cases[] = {
        {"null", V::null()},
        {"true", V::bool_(true)},
        {"false", V::bool_(false)},
        {"1", V::int_(1)},
        {"2.0", V::int_(2)},
        {"1e3", V::int_(1000)},
        {"-0", V::int_(0)},
        {"-9223372036854775808", V::int_(std::numeric_limits<std::int64_t>::min())},
        {"9223372036854775807", V::int_(std::numeric_limits<std::int64_t>::max())},
        {"9223372036854775808", V::double_(9223372036854775808.0)},  // one past the signed range
        {"1.5", V::double_(1.5)},
        {"\"true\"", V::string("true")},
        {"\"\"", V::string("")},
        {"[]", V::stringArray({})},
        {"[\"a\",\"b\"]", V::stringArray({"a", "b"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decoded<V>(c.json), c.expected) << c.json;
    }
}

TEST(TroupeSettingValue, RejectsObjectsAndMixedArrays) {
    for (const char* json : {"[\"a\",1]", "{\"a\":\"b\"}", "[null]", "[[\"a\"]]"}) {
        auto r = decodeJson<V>(json);
        ASSERT_FALSE(r.ok()) << json;
        EXPECT_EQ(r.error().message, "Unsupported setting value type");
    }
}

TEST(TroupeSettingValue, WritesOnePlainValueAndAWholeDoubleAsAnInteger) {
    EXPECT_EQ(encoded(V::double_(2.0)), "2");
    EXPECT_EQ(decoded<V>(encoded(V::double_(2.0))), V::int_(2));
    EXPECT_NE(V::int_(2), V::double_(2.0));
    EXPECT_EQ(decoded<V>(encoded(V::double_(2.5))), V::double_(2.5));
    EXPECT_EQ(encoded(V::stringArray({"a/b", "c"})), R"(["a\/b","c"])");
    EXPECT_EQ(encoded(V::null()), "null");
    EXPECT_EQ(encoded(V::bool_(false)), "false");
    EXPECT_FALSE(writeJson(V::double_(std::numeric_limits<double>::infinity()).toJson()).ok());
}

TEST(TroupeSettingValue, EqualValuesHashAlike) {
    EXPECT_EQ(V::double_(0.0), V::double_(-0.0));
    EXPECT_EQ(std::hash<V>{}(V::double_(0.0)), std::hash<V>{}(V::double_(-0.0)));
    EXPECT_EQ(std::hash<V>{}(V::stringArray({"a"})), std::hash<V>{}(decoded<V>("[\"a\"]")));
    const std::unordered_set<V> distinct{V::null(),       V::bool_(false), V::int_(0),
                                         V::double_(0.5), V::string(""),   V::stringArray({})};
    EXPECT_EQ(distinct.size(), 6u);
}

TEST(TroupeSettingChanged, ValueIsRequiredButMayBeNull) {
    const auto body = decoded<TroupeSettingChanged>(R"({"key":"theme","value":null})");
    EXPECT_EQ(body, (TroupeSettingChanged{"theme", V::null()}));
    EXPECT_EQ(encoded(body), R"({"key":"theme","value":null})");
    payloadtest::expectExactRoundTrip<TroupeSettingChanged>(R"({"key":"Theme","value":["x"]})");
    payloadtest::expectRejections<TroupeSettingChanged>({
        {R"({"key":"theme"})", "value"},
        {R"({"value":1})", "key"},
        {R"({"key":null,"value":1})", "key"},
        {R"({"key":"theme","value":{"a":"b"}})", "value"},
    });
}

TEST(TroupeSettingChanged, PortableKeysMatchExactly) {
    for (const char* key : {"theme", "idleStories", "cursorTrail", "autoSeasonal", "pinnedAct"}) {
        EXPECT_TRUE(troupePortableSettingKeys().contains(key)) << key;
    }
    EXPECT_EQ(troupePortableSettingKeys().size(), 5u);
    EXPECT_FALSE(troupePortableSettingKeys().contains("Theme"));
    EXPECT_FALSE(troupePortableSettingKeys().contains("theme "));
}

TEST(TroupeDeviceSession, BodiesRoundTripAndRejectUnknownKinds) {
    payloadtest::expectExactRoundTrip<TroupeDeviceSessionStart>(R"({"deviceKind":"AppleTV","deviceName":"Den"})");
    payloadtest::expectExactRoundTrip<TroupeDeviceSessionStart>(R"({"deviceKind":"linuxScript"})");
    EXPECT_EQ(encoded(decoded<TroupeDeviceSessionStart>(R"({"deviceKind":"iPad","deviceName":null})")),
              R"({"deviceKind":"iPad"})");
    payloadtest::expectExactRoundTrip<TroupeDeviceSessionEnd>(R"({"durationSeconds":-5})");
    payloadtest::expectExactRoundTrip<TroupeDeviceSessionEnd>(R"({"durationSeconds":0})");
    EXPECT_EQ(TroupeDeviceSessionEnd{0.0}, TroupeDeviceSessionEnd{-0.0});
    EXPECT_FALSE(writeJson(TroupeDeviceSessionEnd{std::nan("")}.toJson()).ok());
    payloadtest::expectRejections<TroupeDeviceSessionStart>({
        {R"({"deviceKind":"appleTV"})", "deviceKind"},
        {R"({"deviceKind":null})", "deviceKind"},
        {R"({"deviceName":"Den"})", "deviceKind"},
    });
    payloadtest::expectRejections<TroupeDeviceSessionEnd>({
        {R"({"durationSeconds":"5"})", "durationSeconds"},
        {R"({})", "durationSeconds"},
    });
}

}  // namespace
}  // namespace tinkertent
