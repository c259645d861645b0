#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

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

// The same double, negative zero told apart from zero.
bool sameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

TEST(JsonWriter, NumbersInTheirShortestForm) {
    // Plain decimals from 1e-6 up to 1e21, exponent form outside; integers stay integers.
    const std::pair<json, const char*> cases[] = {
        {2.0, "2"},
        {-0.5, "-0.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100000.0, "100000"},
        {0.0001, "0.0001"},
        {1e-6, "0.000001"},
        {-1.25e-6, "-0.00000125"},
        {std::nextafter(1e-6, 0.0), "9.999999999999997e-7"},
        {123456789.25, "123456789.25"},
        {9.876543210987654e19, "98765432109876540000"},
        {-1e20, "-100000000000000000000"},
        {std::nextafter(1e21, 0.0), "999999999999999900000"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-0.0, "-0.0"},
        {std::int64_t{-9223372036854775807LL - 1}, "-9223372036854775808"},
        {std::uint64_t{18446744073709551615ULL}, "18446744073709551615"},
        {0, "0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(write(value), text);
        // and the text reads back to the same value
        auto back = decodeJson<double>(text);
        ASSERT_TRUE(back.ok()) << text;
        EXPECT_TRUE(sameDouble(back.value(), value.get<double>())) << text;
    }
}

TEST(JsonWriter, EveryFiniteDoubleReadsBackAndIsWrittenAgainAlike) {
    // Random bit patterns cover every magnitude; scaled values crowd the plain range and the
    // whole numbers around 2^53, 2^63, 2^64 and 1e21 where the forms change.
    std::mt19937_64 random(20250131);
    std::vector<double> values = {-0.0,
                                  0.0,
                                  9007199254740993.0,
                                  9223372036854775808.0,
                                  18446744073709551616.0,
                                  -9223372036854777856.0,
                                  999999999999999999999.0};
    for (int i = 0; i < 6000; ++i) {
        const std::uint64_t bits = random();
        values.push_back(std::bit_cast<double>(bits));
        const double scaled =
            std::ldexp(1.0 + static_cast<double>(bits >> 12) / 4503599627370496.0, static_cast<int>(bits % 100) - 25);
        values.push_back((bits & 0x800) ? -scaled : scaled);
        values.push_back(std::trunc(scaled));
    }
    JsonParser parser;
    for (double d : values) {
        if (!std::isfinite(d)) continue;
        const std::string text = write(json::array({d}));
        auto back = parser.parse(text);
        ASSERT_TRUE(back.ok()) << text;
        std::optional<double> read;
        back->forEachElement([&](JsonValue v) { read = v.getDouble(); });
        ASSERT_TRUE(read && sameDouble(*read, d)) << text;
        EXPECT_EQ(write(back->toNlohmann()), text);
    }
}

TEST(JsonWriter, EscapesControlCharactersAndKeepsUnicode) {
    EXPECT_EQ(write("a\nb\t\x01 é 🎪"), "\"a\\nb\\t\\u0001 é 🎪\"");
}

// Long plain stretches are copied eight bytes at a time: every character that needs care is still
// found wherever it falls, and broken text is still refused.
TEST(JsonWriter, FindsEveryEscapeAndBrokenByteInLongText) {
    const std::pair<std::string, std::string> specials[] = {
        {"\"", "\\\""},      {"\\", "\\\\"}, {"/", "\\/"}, {"\n", "\\n"},
        {"\x1f", "\\u001f"}, {"é", "é"},     {" ", " "},   {"~", "~"},
    };
    for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 40u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& [raw, escaped] : specials) {
                std::string text(length, 'a');
                text.replace(at, 1, raw);
                std::string expected(length, 'a');
                expected.replace(at, 1, escaped);
                std::string out;
                ASSERT_TRUE(appendJsonString(out, text));
                EXPECT_EQ(out, "\"" + expected + "\"") << length << " " << at;
            }
            std::string broken(length, 'a');
            broken[at] = '\xC3';
            std::string out;
            EXPECT_FALSE(appendJsonString(out, broken)) << length << " " << at;
        }
    }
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

TEST(JsonWriter, WritesNothingItsReaderRefuses) {
    // Nesting as deep as the reader reads is written and read back; one level more is refused.
    const auto nested = [](std::size_t depth) {
        json j = 1;
        for (std::size_t i = 0; i < depth; ++i) {
            json outer = json::array();
            outer.push_back(std::move(j));
            j = std::move(outer);
        }
        return j;
    };
    const auto deepest = writeJson(nested(kMaxJsonDepth));
    ASSERT_TRUE(deepest.ok());
    JsonParser parser;
    const auto read = parser.parse(*deepest);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(write(read->toNlohmann()), *deepest);
    EXPECT_FALSE(writeJson(nested(kMaxJsonDepth + 1)).ok());

    // A date without a text form fails the write of whatever holds it.
    const Date last = *parseISO8601("9999-12-31T23:59:59Z");
    EXPECT_EQ(write(json{{"at", iso8601DateJson(last + 0.5)}}), R"({"at":"9999-12-31T23:59:59Z"})");
    const auto tooLate = writeJson(json{{"ok", 1}, {"at", iso8601DateJson(last + 1)}});
    ASSERT_FALSE(tooLate.ok());
    EXPECT_NE(tooLate.error().message.find("0000 to 9999"), std::string::npos) << tooLate.error().message;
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
        return Sample{r.required<std::string>("name"), r.required<std::int64_t>("count"),
                      r.optional<double>("weight"),    r.optionalOr<std::vector<std::string>>("tags", {}),
                      r.required<Uuid>("id"),          r.required("when", readISO8601Date)};
    }
};

TEST(JsonReader, AppliesTheSharedDecodingRules) {
    const char* base =
        R"("name":"n","count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z")";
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
        {R"({"count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z"})",
         "\"name\": missing"},
        {R"({"name":null,"count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z"})",
         "\"name\": missing"},
        {R"({"name":"n","count":2.5,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00Z"})",
         "\"count\": expected an integer"},
        {std::string("{") + base + R"(,"tags":["a",7]})", "\"tags[1]\": expected a text"},
        {R"({"name":"n","count":3,"id":"not-a-uuid","when":"2025-01-31T09:15:00Z"})", "\"id\": not a UUID"},
        {R"({"name":"n","count":3,"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","when":"2025-01-31T09:15:00.5Z"})",
         "\"when\": not an ISO 8601"},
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

TEST(JsonReader, IntegersBeyond64BitsReadAsTheNearestDouble) {
    const std::string text =
        R"({"big":98765432109876543488,"low":-9223372036854775809,)"
        R"("top":18446744073709551615,"s":"1 18446744073709551616 \" 98765432109876543488","x":[1e2,-3]})";
    std::string padded = text + "\n";
    padded.append(kJsonPadding, '\0');
    JsonParser parser;
    for (bool inPlace : {false, true}) {
        auto root = inPlace ? parser.parsePadded(padded.data(), text.size()) : parser.parse(text);
        ASSERT_TRUE(root.ok()) << root.error().message;
        const JsonValue big = *root->find("big");
        EXPECT_EQ(big.kind(), JsonValue::Kind::number);
        EXPECT_EQ(big.getDouble(), 9.876543210987654e19);
        EXPECT_FALSE(big.getInt64());
        EXPECT_EQ(root->find("low")->getDouble(), -9223372036854775809.0);
        EXPECT_EQ(root->find("top")->kind(), JsonValue::Kind::integer);
        EXPECT_EQ(root->find("s")->getString(), "1 18446744073709551616 \" 98765432109876543488");
        EXPECT_EQ(root->find("x")->toNlohmann(), json::parse("[100.0,-3]"));
    }
    // Numbers that are wrong for other reasons stay wrong.
    for (const char* bad : {"[1e400]", "[018446744073709551616]", "[-]", "[18446744073709551616"}) {
        EXPECT_FALSE(parser.parse(bad).ok()) << bad;
    }
}

TEST(JsonReader, SkipsAByteOrderMarkBeforeADocument) {
    EXPECT_EQ(decodeJson<std::int64_t>("\xEF\xBB\xBF"
                                       "42")
                  .valueOr(0),
              42);
    EXPECT_FALSE(decodeJson<std::int64_t>("4\xEF\xBB\xBF"
                                          "2")
                     .ok());
}

TEST(JsonReader, PaddedLinesParseInPlaceAndConvertToDynamicValues) {
    std::string buffer = R"({"a":[1,2.5,"x",null,{"b":false}]})"
                         "\n"
                         R"({"c":1})";
    buffer.append(kJsonPadding, '\0');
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
    static constexpr std::array<std::pair<Tone, std::string_view>, 2> table{
        {{Tone::warm, "warm"}, {Tone::deepBlue, "deep_blue"}}};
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
