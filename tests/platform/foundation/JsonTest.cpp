#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"

using namespace tinkertent;
using nlohmann::json;

namespace {

std::string write(const json& j) {
    auto r = writeJson(j);
    EXPECT_TRUE(r.ok()) << r.error().message;
    return r.ok() ? r.value() : "";
}

}  // namespace

TEST(JsonWriter, SortsKeysAtEveryDepthAndEscapesSlashes) {
    json j = json::parse(R"({"b":{"z":1,"a":[{"y":true,"x":null}]},"a":"x/y","C":"q\"\\"})");
    EXPECT_EQ(write(j), R"({"C":"q\"\\","a":"x\/y","b":{"a":[{"x":null,"y":true}],"z":1}})");
}

TEST(JsonWriter, OrderedObjectsKeepTheirOrder) {
    nlohmann::ordered_json j;
    j["id"] = 1;
    j["name"] = "a";
    j["createdAt"] = 2.5;
    auto r = writeJson(j);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), R"({"id":1,"name":"a","createdAt":2.5})");
}

TEST(JsonWriter, NumbersInTheirShortestForm) {
    const std::pair<json, const char*> cases[] = {
        {2.0, "2"},
        {-0.5, "-0.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "1e-07"},
        {123456789.25, "123456789.25"},
        {std::int64_t{-9223372036854775807LL - 1}, "-9223372036854775808"},
        {std::uint64_t{18446744073709551615ULL}, "18446744073709551615"},
        {0, "0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(write(value), text);
        // and the text reads back to the same value
        auto back = decodeJson<double>(text);
        ASSERT_TRUE(back.ok()) << text;
        EXPECT_EQ(back.value(), value.get<double>()) << text;
    }
}

TEST(JsonWriter, EscapesControlCharactersAndKeepsUnicode) {
    EXPECT_EQ(write("a\nb\t\x01 é 🎪"), "\"a\\nb\\t\\u0001 é 🎪\"");
}

TEST(JsonWriter, FailsOnNonFiniteNumbersAndBrokenText) {
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        json j = {{"ok", 1}, {"deep", {{"x", bad}}}};
        EXPECT_FALSE(writeJson(j).ok());
    }
    EXPECT_FALSE(writeJson(json("\xC3")).ok());
    std::string out = "keep";
    EXPECT_FALSE(appendJson(out, json::array({1, std::nan("")})).ok());
    EXPECT_EQ(out, "keep");
}

struct Sample {
    std::string name;
    std::int64_t count;
    std::optional<double> weight;
    std::vector<std::string> tags;
    Uuid id;
    Date when;

    static Sample fromJson(JsonValue v) {
        JsonObjectReader r(v);
        return Sample{r.required<std::string>("name"), r.required<std::int64_t>("count"), r.optional<double>("weight"),
                      r.optionalOr<std::vector<std::string>>("tags", {}), r.required<Uuid>("id"),
                      r.required("when", readISO8601Date)};
    }
};

TEST(JsonReader, AppliesTheSharedDecodingRules) {
    const char* base = R"("name":"n","count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z")";
    auto ok = decodeJson<Sample>(std::string("{") + base + R"(,"weight":null,"unknown":{"x":1}})");
    ASSERT_TRUE(ok.ok()) << ok.error().message;
    EXPECT_EQ(ok->name, "n");
    EXPECT_EQ(ok->count, 3);
    EXPECT_FALSE(ok->weight.has_value());
    EXPECT_TRUE(ok->tags.empty());
    EXPECT_EQ(ok->id.toString(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(formatISO8601(ok->when), "2025-01-31T09:15:00Z");

    // Each failure names the key that caused it.
    const std::pair<std::string, std::string> failures[] = {
        {R"({"count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z"})", "\"name\": missing"},
        {R"({"name":null,"count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z"})", "\"name\": missing"},
        {R"({"name":"n","count":2.5,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z"})", "\"count\": expected an integer"},
        {std::string("{") + base + R"(,"tags":["a",7]})", "\"tags[1]\": expected a text"},
        {R"({"name":"n","count":3,"id":"not-a-uuid","when":"2025-01-31T09:15:00Z"})", "\"id\": not a UUID"},
        {R"({"name":"n","count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00.5Z"})", "\"when\": not an ISO 8601"},
        {"[1]", "expected an object"},
        {"{", "invalid JSON"},
    };
    for (const auto& [text, message] : failures) {
        auto r = decodeJson<Sample>(text);
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error().message.find(message), std::string::npos) << r.error().message;
    }
}

TEST(JsonReader, IntegersAcceptWholeNumbersOnly) {
    EXPECT_EQ(decodeJson<std::int64_t>("2.0").valueOr(-1), 2);
    EXPECT_EQ(decodeJson<std::int64_t>("1e3").valueOr(-1), 1000);
    EXPECT_FALSE(decodeJson<std::int64_t>("2.5").ok());
    EXPECT_FALSE(decodeJson<std::int64_t>("9223372036854775808").ok());
    EXPECT_FALSE(decodeJson<std::int64_t>("true").ok());
    EXPECT_EQ(decodeJson<double>("7").valueOr(0), 7.0);
    EXPECT_FALSE(decodeJson<bool>("1").ok());
}

TEST(JsonReader, PaddedLinesParseInPlaceAndConvertToDynamicValues) {
    std::string buffer = R"({"a":[1,2.5,"x",null,{"b":false}]})" "\n" R"({"c":1})";
    buffer.append(simdjson::SIMDJSON_PADDING, '\0');
    JsonParser parser;
    auto first = parser.parsePadded(buffer.data(), buffer.find('\n'));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->toNlohmann(), json::parse(R"({"a":[1,2.5,"x",null,{"b":false}]})"));
}

namespace {
enum class Tone { warm, deepBlue };
}  // namespace
template <>
struct tinkertent::EnumNames<Tone> {
    static constexpr std::array<std::pair<Tone, std::string_view>, 2> table{{{Tone::warm, "warm"}, {Tone::deepBlue, "deep_blue"}}};
};

TEST(EnumNames, RawTextsMatchExactly) {
    EXPECT_EQ(enumName(Tone::deepBlue), "deep_blue");
    EXPECT_EQ(enumFromName<Tone>("warm"), Tone::warm);
    EXPECT_FALSE(enumFromName<Tone>("Warm").has_value());
    EXPECT_EQ(decodeJson<Tone>("\"deep_blue\"").valueOr(Tone::warm), Tone::deepBlue);
    auto bad = decodeJson<Tone>("\"deepBlue\"");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message.find("deepBlue"), std::string::npos);
    EXPECT_EQ(enumJson(Tone::warm), "warm");
    EXPECT_EQ(enumAllCases<Tone>()[1], Tone::deepBlue);
}
