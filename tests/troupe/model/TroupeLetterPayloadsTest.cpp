// Letter and anniversary bodies: the excerpt cut by user-perceived characters, the anniversary
// wire strings, optional keys, fresh letter ids, exact bytes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PayloadTestSupport.h"
#include "platform/foundation/Text.h"
#include "troupe/model/TroupeLetterPayloads.h"

namespace tinkertent {
namespace {

using namespace payloadtest;

std::string repeated(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::string excerptOf(std::string_view text) {
    return TroupeLetterShared(uuid(kOther), uuid(kFlea), "c", text).bodyExcerpt;
}

TEST(TroupeLetterPayloads, SharedExcerptKeepsTheFirst120Characters) {
    const std::string letters = repeated("abcdefghij", 20);  // 200 characters
    EXPECT_EQ(excerptOf(letters.substr(0, 120)), letters.substr(0, 120));
    EXPECT_EQ(excerptOf(letters.substr(0, 121)), letters.substr(0, 120));
    EXPECT_EQ(excerptOf(letters), letters.substr(0, 120));
    EXPECT_EQ(excerptOf("  short, untrimmed \n"), "  short, untrimmed \n");
    EXPECT_EQ(excerptOf(""), "");

    // Emoji sequences (ZWJ family, flag, skin tone) and combining accents are never split.
    const std::string emoji[] = {"👨‍👩‍👧‍👦", "🇯🇵", "👍🏾", "🎪"};
    std::string many, first120;
    for (int i = 0; i < 130; ++i) {
        many += emoji[i % 4];
        if (i < 120) first120 += emoji[i % 4];
    }
    EXPECT_EQ(excerptOf(many), first120);
    EXPECT_EQ(text::characterCount(excerptOf(many)), 120u);
    EXPECT_EQ(excerptOf(repeated("e\u0301", 150)), repeated("e\u0301", 120));
    // CR LF counts as one character.
    const std::string crlf = repeated("x", 119) + "\r\nyz";
    EXPECT_EQ(excerptOf(crlf), repeated("x", 119) + "\r\n");
}

TEST(TroupeLetterPayloads, DecodingKeepsTheWholeExcerpt) {
    const std::string long500 = repeated("ü", 500);
    const auto shared = decoded<TroupeLetterShared>(
        R"({"letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
        R"("shareCode":"","bodyExcerpt":")" +
        long500 + R"("})");
    EXPECT_EQ(shared.bodyExcerpt, long500);
    EXPECT_EQ(shared.shareCode, "");
    expectExactRoundTrip<TroupeLetterShared>(
        R"({"bodyExcerpt":"Dear you, the tent was warm today.","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
        R"("letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","shareCode":"PIP-7Q2"})");
}

TEST(TroupeLetterPayloads, RejectsMalformedKeysAndUnknownAnniversaryKinds) {
    const std::string letter =
        R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","body":"b")";
    const std::string period = R"("periodStart":"2025-01-01T00:00:00Z","periodEnd":"2025-01-08T00:00:00Z")";
    expectRejections<TroupeLetterWritten>({
        {"{" + letter + "," + period + R"(,"anniversaryKind":"oneYear"})", "anniversaryKind"},
        {"{" + letter + "," + period + R"(,"anniversaryKind":"1Y"})", "anniversaryKind"},
        {"{" + letter + R"(,"periodEnd":"2025-01-08T00:00:00Z"})", "periodStart"},
        {"{" + letter + R"(,"periodStart":"2025-01-01T00:00:00Z","periodEnd":"2025-01-08"})", "periodEnd"},
        {"{" + letter + R"(,"periodStart":"2025-01-01T00:00:00.250Z","periodEnd":"2025-01-08T00:00:00Z"})",
         "periodStart"},
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","body":"b",)" + period + "}", "letterId"},
    });
    const std::string anniversary = R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF")";
    expectRejections<TroupeAnniversaryTriggered>({
        {"{" + anniversary + R"(,"anniversaryKind":"adoption"})", "originalEventTs"},
        {"{" + anniversary + R"(,"anniversaryKind":"oneYear","originalEventTs":"2024-01-01T00:00:00Z"})",
         "anniversaryKind"},
        {"{" + anniversary + R"(,"anniversaryKind":null,"originalEventTs":"2024-01-01T00:00:00Z"})", "anniversaryKind"},
    });
    expectRejections<TroupeLetterRead>({{R"({"letterId":"0b3c6a5e1d2f4a7b9c8de1f203a4b5c6"})", "letterId"}});
    expectRejections<TroupeLetterAcknowledged>({
        {R"({"replyMessageId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})", "letterId"},
        {R"({"letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","replyMessageId":false})", "replyMessageId"},
    });
    expectRejections<TroupeLetterShared>({
        {R"({"letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","shareCode":"c"})",
         "bodyExcerpt"},
    });
}

TEST(TroupeLetterPayloads, OptionalKeysAndUncheckedPeriods) {
    const std::string base = R"("body":"A week of practice.","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
                             R"("letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","periodEnd":"2024-12-31T23:59:59Z",)"
                             R"("periodStart":"2025-01-07T00:00:00Z")";
    const auto missing = decoded<TroupeLetterWritten>("{" + base + "}");
    const auto null = decoded<TroupeLetterWritten>("{" + base + R"(,"anniversaryKind":null})");
    EXPECT_FALSE(missing.anniversaryKind);
    EXPECT_EQ(null, missing);
    EXPECT_EQ(encoded(null), "{" + base + "}");  // the end before the start is kept as it is
    expectExactRoundTrip<TroupeLetterWritten>("{\"anniversaryKind\":\"5y\"," + base + "}");
    EXPECT_EQ(decoded<TroupeLetterWritten>("{" + base + R"(,"anniversaryKind":"adoption"})").anniversaryKind,
              TroupeAnniversaryKind::adoption);

    const auto ack = decoded<TroupeLetterAcknowledged>(R"({"letterId":"0b3c6a5e-1d2f-4a7b-9c8d-e1f203a4b5c6"})");
    EXPECT_FALSE(ack.replyMessageId);
    EXPECT_EQ(encoded(ack), R"({"letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})");
    expectExactRoundTrip<TroupeLetterAcknowledged>(
        R"({"letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","replyMessageId":"F47AC10B-58CC-4372-A567-0E02B2C3D479"})");
    expectExactRoundTrip<TroupeLetterRead>(R"({"letterId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})");
    expectExactRoundTrip<TroupeAnniversaryTriggered>(
        R"({"anniversaryKind":"1y","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","originalEventTs":"2024-02-29T12:00:00Z"})");
}

TEST(TroupeLetterPayloads, ConstructorsDrawFreshIdsAndDatesComeBackInWholeSeconds) {
    const Date start = date("2025-01-31T09:15:00Z") + 0.75;
    const TroupeLetterWritten a(uuid(kFlea), "x", start, start + 60, std::nullopt);
    const TroupeLetterWritten b(uuid(kFlea), "x", start, start + 60, std::nullopt);
    EXPECT_NE(a.letterId, b.letterId);

    const auto back = decoded<TroupeLetterWritten>(encoded(a));
    EXPECT_NE(back, a);
    EXPECT_EQ(back.periodStart, date("2025-01-31T09:15:00Z"));
    EXPECT_EQ(back.letterId, a.letterId);
    const TroupeLetterWritten whole(uuid(kFlea), uuid(kOther), "x", date("2025-01-31T09:15:00Z"),
                                    date("2025-02-01T09:15:00Z"), TroupeAnniversaryKind::twoYear);
    EXPECT_EQ(decoded<TroupeLetterWritten>(encoded(whole)), whole);
    EXPECT_EQ(std::hash<TroupeLetterWritten>{}(decoded<TroupeLetterWritten>(encoded(whole))),
              std::hash<TroupeLetterWritten>{}(whole));
}

}  // namespace
}  // namespace tinkertent
