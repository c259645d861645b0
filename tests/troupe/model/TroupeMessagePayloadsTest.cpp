// Conversation bodies: the exact model tier, optional ids, fresh message ids, exact bytes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeMessagePayloads.h"

namespace tinkertent {
namespace {

using namespace payloadtest;

const std::string kUser =
    R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","messageId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","body":"hi")";

TEST(TroupeMessagePayloads, RejectsMalformedKeys) {
    expectRejections<TroupeFleaMessageFromFlea>({
        {"{" + kUser + "}", "modelTier"},
        {"{" + kUser + R"(,"modelTier":null})", "modelTier"},
        {"{" + kUser + R"(,"modelTier":"Template"})", "modelTier"},
        {"{" + kUser + R"(,"modelTier":"llm"})", "modelTier"},
        {"{" + kUser + R"(,"modelTier":"template","inReplyTo":"x"})", "inReplyTo"},
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","body":"hi","modelTier":"manual"})", "messageId"},
    });
    expectRejections<TroupeFleaMessageFromUser>({
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","messageId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})",
         "body"},
        {"{" + kUser + R"(,"conversationId":12})", "conversationId"},
        {R"({"messageId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","body":"hi"})", "fleaId"},
    });
    expectRejections<TroupeConversationStarted>(
        {{R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})", "conversationId"}});
}

TEST(TroupeMessagePayloads, MissingOrNullConversationIsAbsentAndLeavesNoKey) {
    const auto missing = decoded<TroupeFleaMessageFromUser>("{" + kUser + "}");
    const auto null = decoded<TroupeFleaMessageFromUser>("{" + kUser + R"(,"conversationId":null,"extra":true})");
    EXPECT_FALSE(missing.conversationId);
    EXPECT_EQ(null, missing);
    EXPECT_EQ(
        encoded(null),
        R"({"body":"hi","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","messageId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})");
    expectExactRoundTrip<TroupeFleaMessageFromUser>(
        R"({"body":"","conversationId":"F47AC10B-58CC-4372-A567-0E02B2C3D479","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
        R"("messageId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})");
}

TEST(TroupeMessagePayloads, FleaMessagesRoundTripWithEveryTier) {
    for (const char* tier : {"foundation", "template", "manual"}) {
        expectExactRoundTrip<TroupeFleaMessageFromFlea>(
            std::string(R"({"body":"  Hop!  \n","conversationId":"F47AC10B-58CC-4372-A567-0E02B2C3D479",)") +
            R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","inReplyTo":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)" +
            R"("messageId":"6F9619FF-8B86-D011-B42D-00C04FC96400","modelTier":")" + tier + R"("})");
    }
    const auto tier = decoded<TroupeFleaMessageFromFlea>("{" + kUser + R"(,"modelTier":"template"})");
    EXPECT_EQ(tier.modelTier, TroupeMessageSource::template_);
    expectExactRoundTrip<TroupeConversationStarted>(
        R"({"conversationId":"F47AC10B-58CC-4372-A567-0E02B2C3D479","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})");
}

TEST(TroupeMessagePayloads, ConstructorsDrawFreshIdsAndCompareEveryField) {
    const TroupeFleaMessageFromUser a(uuid(kFlea), "hello", std::nullopt);
    const TroupeFleaMessageFromUser b(uuid(kFlea), "hello", std::nullopt);
    EXPECT_NE(a.messageId, b.messageId);
    EXPECT_NE(a, b);
    const TroupeFleaMessageFromFlea c(uuid(kFlea), "hey", std::nullopt, TroupeMessageSource::manual, uuid(kThird));
    const TroupeFleaMessageFromFlea d(uuid(kFlea), "hey", std::nullopt, TroupeMessageSource::manual, uuid(kThird));
    EXPECT_NE(c.messageId, d.messageId);

    const TroupeFleaMessageFromFlea plain(uuid(kFlea), uuid(kOther), "hey", std::nullopt,
                                          TroupeMessageSource::foundation, std::nullopt);
    const TroupeFleaMessageFromFlea replying(uuid(kFlea), uuid(kOther), "hey", uuid(kThird),
                                             TroupeMessageSource::foundation, std::nullopt);
    EXPECT_NE(plain, replying);
    EXPECT_EQ(plain, decoded<TroupeFleaMessageFromFlea>(encoded(plain)));
    EXPECT_EQ(std::hash<TroupeFleaMessageFromFlea>{}(plain),
              std::hash<TroupeFleaMessageFromFlea>{}(decoded<TroupeFleaMessageFromFlea>(encoded(plain))));
}

}  // namespace
}  // namespace tinkertent
